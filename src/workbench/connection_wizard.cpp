// The Jet connection strings of the wizard's file kinds.
#include "workbench/connection_wizard.h"

#include "core/error.h"

namespace quarnel {

const std::array<const char*, 6>& wizardItemTexts() {
    // The order follows the WizardItem values 0 to 5, so a list index cast to WizardItem picks its
    // own text.
    static const std::array<const char*, 6> texts = {
        "DBase (*.dbf)",  "Excel (*.xls)", "Lotus 123 (*.wk3)",
        "Paradox (*.db)", "Testo (*.txt)", "Tutti gli altri tipi possibili (*.*)"};
    return texts;
}

WizardAsks wizardAsks(WizardItem item) {
    // Excel and Lotus ask for a file, Other hands over to the connection dialog, and DBase,
    // Paradox and Text ask for a folder.
    switch (item) {
        case WizardItem::Excel:
        case WizardItem::Lotus:
            return WizardAsks::File;
        case WizardItem::Other:
            return WizardAsks::ConnectionDialog;
        default:
            return WizardAsks::Folder;
    }
}

int wizardFilterIndex(WizardItem item) {
    // Only Lotus preselects the second filter entry; every other item gets 0.
    return item == WizardItem::Lotus ? 1 : 0;
}

std::string wizardConnectionString(WizardItem item, const std::string& path) {
    const std::string jet = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path;
    switch (item) {
        case WizardItem::DBase:
            return jet + ";Extended Properties=DBASE IV;Persist Security Info=False";
        case WizardItem::Excel:
            // The Excel properties are quoted because they hold a semicolon of their own; the text
            // item's are quoted for the same reason.
            return jet + ";Extended Properties=\"Excel 8.0;HDR=NO;\"";
        case WizardItem::Lotus:
            return jet + ";Extended Properties=Lotus WK3;";
        case WizardItem::Paradox:
            return jet + ";Extended Properties=Paradox 5.x;";
        case WizardItem::Text:
            return jet + ";Extended Properties=\"text;HDR=NO\";FMT=Delimited;";
        case WizardItem::Other:
            break;
    }
    // Reached for Other and for any value outside the enum, since neither builds a string from a
    // path.
    throw Error("La voce del wizard non costruisce la stringa da un percorso");
}

}  // namespace quarnel
