// The database editor's logic: the wizard's connection strings, the
// remembering of the connection dialog, and the dialog's provider pages.
#include <gtest/gtest.h>

#include "workbench/connection_pages.h"
#include "workbench/connection_wizard.h"
#include "workbench/dmaster.h"

namespace quarnel {
namespace {

// Checks three parts of the database editor without widgets. First, the wizard's connection
// strings and how it asks for a path. Second, TDMaster's choice between opening the connection
// dialog empty or on the string it last accepted. Third, the provider pages that show a connection
// string's keys as fields and write edits back. ScriptedPrompt plays the dialog: it records each
// call and answers as told.
TEST(ConnectionWizard, BuildsTheJetStringsOnThePathAsItStands) {
    struct Case {
        WizardItem item;
        const char* path;
        const char* expected;
    };
    // Each path is pasted in unchanged, backslashes included, so the expected strings show exactly
    // where it lands.
    const Case cases[] = {
        {WizardItem::DBase, "/dati/dbf",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dati/dbf;Extended Properties=DBASE "
         "IV;Persist Security Info=False"},
        {WizardItem::Excel, "C:\\dati\\vendite.xls",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\dati\\vendite.xls;Extended "
         "Properties=\"Excel 8.0;HDR=NO;\""},
        {WizardItem::Lotus, "/dati/a.wk3",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dati/a.wk3;Extended Properties=Lotus WK3;"},
        {WizardItem::Paradox, "/dati/px",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dati/px;Extended Properties=Paradox 5.x;"},
        {WizardItem::Text, "/dati/testi",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dati/testi;Extended "
         "Properties=\"text;HDR=NO\";FMT=Delimited;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wizardConnectionString(c.item, c.path), c.expected) << c.path;
    // The spreadsheet type asks for a file, the table-directory type for a folder, and Other opens
    // the full connection dialog.
    EXPECT_EQ(wizardAsks(WizardItem::Excel), WizardAsks::File);
    EXPECT_EQ(wizardFilterIndex(WizardItem::Lotus), 1);
    EXPECT_EQ(wizardAsks(WizardItem::Paradox), WizardAsks::Folder);
    EXPECT_EQ(wizardAsks(WizardItem::Other), WizardAsks::ConnectionDialog);
    EXPECT_STREQ(wizardItemTexts()[5], "Tutti gli altri tipi possibili (*.*)");
}

// A dialog that records how it was opened and answers as told.
class ScriptedPrompt : public ConnectionPrompt {
public:
    bool promptNew(std::string& connection) override {
        calls.push_back("new");
        // On cancel the string is left as it was passed in.
        if (accept) connection = answer;
        return accept;
    }
    bool promptEdit(std::string& connection) override {
        // Records the string the edit started from, so the test can see which string was
        // remembered.
        calls.push_back("edit:" + connection);
        if (accept) connection = answer;
        return accept;
    }
    std::vector<std::string> calls;
    bool accept = true;
    std::string answer;
};

TEST(DMaster, OpensNewFirstThenEditsTheStringLastAcceptedInTheRun) {
    ScriptedPrompt prompt;
    TDMaster master;
    master.setPrompt(&prompt);

    prompt.answer = "Provider=SQLite;Data Source=a.db";
    // This is the first call of the run, so nothing is remembered and the dialog opens empty.
    auto [accepted, text] = master.EditConnection(0);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(text, "Provider=SQLite;Data Source=a.db");

    // Cancelled: the caller keeps its text; the remembered string stays.
    prompt.accept = false;
    auto cancelled = master.EditConnection(0);
    EXPECT_FALSE(cancelled.first);
    EXPECT_EQ(master.Connection, "Provider=SQLite;Data Source=a.db");

    prompt.accept = true;
    prompt.answer = "Provider=SQLite;Data Source=b.db";
    master.EditConnection(0);
    // Both edits start from a.db: the cancelled call did not replace it, and the b.db answer is
    // only accepted during the third call.
    EXPECT_EQ(prompt.calls,
              (std::vector<std::string>{"new", "edit:Provider=SQLite;Data Source=a.db",
                                        "edit:Provider=SQLite;Data Source=a.db"}));
    master.EditConnection(1);  // mode 1 starts empty
    EXPECT_EQ(prompt.calls.back(), "new");
}

TEST(ConnectionPages, ShowAStringOnItsProvidersPageAndWriteItBackKeepingOtherKeys) {
    const auto pg = ConnectionString::parse(
        "Provider=PostgreSQL;Host=db.local;Port=5433;Database=vendite;UID=anna;PWD=segreta;"
        "sslmode=require");
    const int page = connectionPageFor(pg);
    ASSERT_GE(page, 0);
    const ConnectionPage& layout = connectionPages()[static_cast<std::size_t>(page)];
    EXPECT_STREQ(layout.title, "PostgreSQL");
    EXPECT_EQ(connectionPageValues(layout, pg),
              (std::vector<std::string>{"db.local", "5433", "vendite", "anna", "segreta"}));
    EXPECT_TRUE(layout.fields.back().secret);

    ConnectionString edited = pg;
    // An empty value removes the key; the other values are stored under the page's own key names.
    applyConnectionPage(layout, {"db2", "", "vendite", "anna", "nuova"}, edited);
    EXPECT_EQ(edited.value("Data Source"), "db2");
    EXPECT_FALSE(edited.contains("Host"));  // the synonym gives way to the page's key
    EXPECT_FALSE(edited.contains("Port"));  // emptied
    EXPECT_EQ(edited.value("Password"), "nuova");
    EXPECT_EQ(edited.value("sslmode"), "require");  // not on the page: kept

    struct Case {
        const char* connection;
        const char* title;  // nullptr: the all-properties page
    };
    // A page is chosen by the provider, or by other keys when there is none: a bare Data Source
    // goes to SQLite and DSN goes to ODBC.
    const Case cases[] = {
        {"Data Source=/dati/vendite.sqlite", "SQLite"},
        {"DSN=magazzino;UID=x", "ODBC"},
        {"Provider=SQLNCLI11;Data Source=srv", "SQL Server"},
        {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=a.accdb", "File (Jet)"},
        {"Provider=MariaDB;Server=m", "MySQL / MariaDB"},
        {"Provider=Sconosciuto", nullptr},
    };
    for (const Case& c : cases) {
        const int found = connectionPageFor(ConnectionString::parse(c.connection));
        // connectionPageFor answers -1 when no page fits.
        if (c.title == nullptr)
            EXPECT_EQ(found, -1) << c.connection;
        else
            EXPECT_STREQ(connectionPages()[static_cast<std::size_t>(found)].title, c.title)
                << c.connection;
    }
}

}  // namespace
}  // namespace quarnel
