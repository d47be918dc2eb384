/*
 * Reads the chip count for the big generated deck from HUEFORM_GENERATED_CHIPS and installs the
 * generated decks into a look-up folder. isolateAndInstall isolates first, then reads the count,
 * then installs, and reports any failure as 0 with the error set.
 */
#include "GeneratedDeckSetup.h"

#include "GeneratedCollection.h"
#include "TestEnvironment.h"

#include "services/Global.h"

int GeneratedDeckSetup::chipsWanted(int byDefault)
{
    const QByteArray chips = qgetenv("HUEFORM_GENERATED_CHIPS");
    if (chips.isEmpty())
        return byDefault;
    bool isNumber = false;
    const int count = chips.toInt(&isNumber);
    // Only an unset or empty variable falls back to the default. Text that is not a number, zero
    // or a negative count gives 0; for example "abc" and "-3" both give 0.
    return isNumber && count > 0 ? count : 0;
}

bool GeneratedDeckSetup::installBesideDemo(const QString &lookupFolder, int chips, QString *error)
{
    if (!GeneratedCollection::writeBesideDemo(lookupFolder, chips, error))
        return false;
    if (Velmar::Global::InitializePrerequisites(QString(), lookupFolder) != 0) {
        *error = QStringLiteral("the folder %1 was not taken as the look-up folder").arg(lookupFolder);
        return false;
    }
    return true;
}

int GeneratedDeckSetup::isolateAndInstall(const QString &lookupFolder, int byDefault, QString *error)
{
    TestEnvironment::isolate();
    const int chips = chipsWanted(byDefault);
    if (chips <= 0) {
        *error = QStringLiteral("HUEFORM_GENERATED_CHIPS holds no count of chips");
        return 0;
    }
    return installBesideDemo(lookupFolder, chips, error) ? chips : 0;
}
