// The one source of hueform_qt_pch, the target that builds the precompiled
// header of Qt's modules that every library and program reuses (see the
// top-level CMakeLists.txt). Nothing is compiled from it into them.
