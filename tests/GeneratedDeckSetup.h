#ifndef HUEFORM_GENERATEDDECKSETUP_H
#define HUEFORM_GENERATEDDECKSETUP_H

#include <QString>

// The generated decks as the tests that read them ahead set them up: their
// size, which HUEFORM_GENERATED_CHIPS can raise to see a test at a real
// deck's size, and a look-up folder with them beside the demo collection.
class GeneratedDeckSetup
{
public:
    // The chips of the big deck: the variable's count, else `byDefault`;
    // 0 when the variable holds no count.
    static int chipsWanted(int byDefault);
    // Writes the decks beside the demo collection into the folder and makes
    // it the folder collections are looked up in.
    static bool installBesideDemo(const QString &lookupFolder, int chips, QString *error);
    // The test's settings and folders isolated, then the decks of the chips
    // wanted installed so: that count, or 0 and the error.
    static int isolateAndInstall(const QString &lookupFolder, int byDefault, QString *error);
};

#endif // HUEFORM_GENERATEDDECKSETUP_H
