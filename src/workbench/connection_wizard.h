// The database editor's wizard: the six kinds it offers and the Jet
// connection strings it builds on a chosen folder or file.
#pragma once

#include <array>
#include <string>

namespace quarnel {

enum class WizardItem { DBase = 0, Excel = 1, Lotus = 2, Paradox = 3, Text = 4, Other = 5 };

enum class WizardAsks { Folder, File, ConnectionDialog };

// The item texts of the "Wizard connessioni" group, in order.
const std::array<const char*, 6>& wizardItemTexts();
WizardAsks wizardAsks(WizardItem item);
// For the file items: the filter entry preselected (0 Excel, 1 Lotus 123).
int wizardFilterIndex(WizardItem item);
// The connection string of a folder or file item; the path goes in as it stands.
std::string wizardConnectionString(WizardItem item, const std::string& path);

}  // namespace quarnel
