// Connection strings as users and the wizard write them: parsing, the
// backend they select, ODBC forms, and passwords kept out of every text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/connection.h"
#include "data/connection_string.h"
#include "data/data_error.h"
#include "data/provider.h"
#include "data/server_login.h"

namespace quarnel {
namespace {

struct ParseCase {
    const char* text;
    // The expected pairs are listed in order, so the parser must keep the order and any
    // duplicates.
    std::vector<std::pair<std::string, std::string>> pairs;
};

TEST(ConnectionStringTest, ParsesRealWorldForms) {
    // Pairs split on ';' and the key ends at the first single '='; a doubled "==" inside a key
    // stands for one '='. Keys and values are trimmed and keep their case. A value may be quoted
    // with " or ' (the quote doubled to include it) or braced with "}}" for '}', so it can hold
    // ';'. Empty segments are skipped, a missing '=' gives an empty value, and an unclosed quote
    // runs to the end.
    const ParseCase cases[] = {
        {"Provider=SQLite;Data Source=/tmp/a.db",
         {{"Provider", "SQLite"}, {"Data Source", "/tmp/a.db"}}},
        {"  provider = PostgreSQL ; Data Source = 127.0.0.1 ;",
         {{"provider", "PostgreSQL"}, {"Data Source", "127.0.0.1"}}},
        {"Password=\"a;b\"\"c\";User ID=x", {{"Password", "a;b\"c"}, {"User ID", "x"}}},
        {"Password='it''s';X=1", {{"Password", "it's"}, {"X", "1"}}},
        {"Driver={SQLite3 ODBC Driver};Database=/d/x.db",
         {{"Driver", "SQLite3 ODBC Driver"}, {"Database", "/d/x.db"}}},
        {"PWD={a;b}}c}", {{"PWD", "a;b}c"}}},
        {"Key==Name=v", {{"Key=Name", "v"}}},
        {";;A=1;;B=;C", {{"A", "1"}, {"B", ""}, {"C", ""}}},
        {"Unterminated=\"abc", {{"Unterminated", "abc"}}},
        {"Extended Properties=\"text;HDR=NO\" ;FMT=Delimited;",
         {{"Extended Properties", "text;HDR=NO"}, {"FMT", "Delimited"}}},
        {"", {}},
    };
    for (const ParseCase& c : cases) {
        ConnectionString cs = ConnectionString::parse(c.text);
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& p : cs.pairs()) got.emplace_back(p.key, p.value);
        EXPECT_EQ(got, c.pairs) << c.text;
    }
}

TEST(ConnectionStringTest, LooksUpKeysIgnoringCaseLastOneWins) {
    // Lookups ignore case and the last duplicate wins. valueOf returns the first listed key that
    // is present, here "Data Source" because "Host" is missing. A missing key returns the default.
    ConnectionString cs = ConnectionString::parse("data source=a;DATA SOURCE=b;Port=5");
    EXPECT_EQ(cs.value("Data Source"), "b");
    EXPECT_TRUE(cs.contains("PORT"));
    EXPECT_EQ(cs.valueOf({"Host", "Data Source"}), "b");
    EXPECT_EQ(cs.value("Missing", "x"), "x");
    // set on an existing key replaces its value in place and keeps the stored spelling "Port". A
    // new key is added at the end, and toString keeps both data source duplicates.
    cs.set("port", "6");
    cs.set("User ID", "me");
    EXPECT_EQ(cs.toString(), "data source=a;DATA SOURCE=b;Port=6;User ID=me");
}

TEST(ConnectionStringTest, RoundTripsThroughToString) {
    for (const char* text :
         {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\dati\\vendite.xls;Extended "
          "Properties=\"Excel 8.0;HDR=NO;\"",
          "A=\" padded \";B='has \"double\"';C=\"both ' and \"\"\";D={brace",
          "Opzioni= ==x;E=;F=a=b"}) {
        ConnectionString once = ConnectionString::parse(text);
        ConnectionString twice = ConnectionString::parse(once.toString());
        ASSERT_EQ(once.pairs().size(), twice.pairs().size()) << text;
        for (std::size_t i = 0; i < once.pairs().size(); ++i) {
            EXPECT_EQ(once.pairs()[i].value, twice.pairs()[i].value) << once.toString();
        }
    }
}

TEST(ConnectionStringTest, MaskedHidesEveryPasswordSpelling) {
    ConnectionString cs = ConnectionString::parse(
        "Provider=PostgreSQL;Password=s3cret;PWD=\"x;y\";Jet OLEDB:Database Password=jet;User "
        "ID=u");
    // Every password spelling, including the file-data database password key, prints as ***, with
    // any quotes removed. The object itself still holds the real value.
    std::string masked = cs.masked();
    EXPECT_EQ(masked,
              "Provider=PostgreSQL;Password=***;PWD=***;Jet OLEDB:Database Password=***;User ID=u");
    EXPECT_EQ(cs.value("Password"), "s3cret");
}

struct ProviderCase {
    const char* text;
    Backend backend;
    bool sqlServer;
};

TEST(ProviderTest, ChoosesTheBackend) {
    // The Provider name picks the backend, ignoring case, and several names lead to each backend.
    // Without a Provider, a Data Source ending in a SQLite extension of any case selects SQLite,
    // while DSN or Driver selects ODBC. The SQL Server providers go through ODBC and set
    // sqlServer. The Jet and ACE providers give FileData whatever their Extended Properties say.
    const ProviderCase cases[] = {
        {"Provider=SQLite;Data Source=x", Backend::SQLite, false},
        {"provider=sqlite3;Data Source=x", Backend::SQLite, false},
        {"Data Source=/srv/vendite.SQLITE3", Backend::SQLite, false},
        {"Data Source=/srv/vendite.db", Backend::SQLite, false},
        {"Provider=PostgreSQL OLE DB Provider;Data Source=h", Backend::PostgreSQL, false},
        {"Provider=PGNP.1;Data Source=h", Backend::PostgreSQL, false},
        {"Provider=MySQLProv;Data Source=h", Backend::MySQL, false},
        {"Provider=MariaDB;Server=h", Backend::MySQL, false},
        {"Provider=MSDASQL.1;DSN=vendite", Backend::ODBC, false},
        {"DSN=vendite;UID=u", Backend::ODBC, false},
        {"Driver={SQLite3 ODBC Driver};Database=/x.db", Backend::ODBC, false},
        {"Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=db", Backend::ODBC, true},
        {"Provider=SQLNCLI11;Data Source=srv", Backend::ODBC, true},
        {"Provider=MSOLEDBSQL;Data Source=srv", Backend::ODBC, true},
        // The five wizard forms.
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dati;Extended Properties=DBASE "
         "IV;Persist Security Info=False",
         Backend::FileData, false},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dati/vendite.xls;Extended "
         "Properties=\"Excel 8.0;HDR=NO;\"",
         Backend::FileData, false},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dati/a.wk3;Extended Properties=Lotus WK3;",
         Backend::FileData, false},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dati;Extended Properties=Paradox 5.x;",
         Backend::FileData, false},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dati;Extended "
         "Properties=\"text;HDR=NO\";FMT=Delimited;",
         Backend::FileData, false},
        {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/dati/a.accdb", Backend::FileData, false},
    };
    for (const ProviderCase& c : cases) {
        ProviderChoice choice = chooseProvider(ConnectionString::parse(c.text));
        EXPECT_EQ(choice.backend, c.backend) << c.text;
        EXPECT_EQ(choice.sqlServer, c.sqlServer) << c.text;
    }
}

TEST(ProviderTest, WizardExcelFormKeepsItsExtendedProperties) {
    ConnectionString cs = ConnectionString::parse(
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\dati\\vendite.xls;Extended "
        "Properties=\"Excel 8.0;HDR=NO;\"");
    // Backslashes in the path are not escapes, and the quoted properties keep their inner and
    // trailing semicolons.
    EXPECT_EQ(cs.value("Data Source"), "C:\\dati\\vendite.xls");
    EXPECT_EQ(cs.value("Extended Properties"), "Excel 8.0;HDR=NO;");
}

TEST(ProviderTest, RefusesUnknownProviders) {
    try {
        // The DataError names the provider exactly as written.
        chooseProvider(ConnectionString::parse("Provider=Oracle.OLEDB;Data Source=x"));
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "Provider non supportato: Oracle.OLEDB");
    }
    // A file whose extension is not recognized, with no Provider, is refused as well.
    EXPECT_THROW(chooseProvider(ConnectionString::parse("Data Source=/tmp/notes.txt")), DataError);
}

TEST(ServerLoginTest, ReadsEverySpellingOfTheLogin) {
    // The host may come from Data Source, Server or Host, the database from Initial Catalog or
    // Database, the user from User ID or UID, and the password from Password or PWD. A port may
    // follow the host after a comma. A port that does not parse gives 0, and "::1" stays whole
    // rather than being split at a colon.
    ServerLogin a = serverLogin(ConnectionString::parse(
        "Provider=PostgreSQL;Data Source=db.local;Port=5433;Initial Catalog=vendite;User "
        "ID=anna;Password=pw"));
    EXPECT_EQ(a.host, "db.local");
    EXPECT_EQ(a.port, 5433);
    EXPECT_EQ(a.database, "vendite");
    EXPECT_EQ(a.user, "anna");
    EXPECT_EQ(a.password, "pw");
    ServerLogin b = serverLogin(ConnectionString::parse("Server=srv,1433;Database=d;UID=u;PWD=p"));
    EXPECT_EQ(b.host, "srv");
    EXPECT_EQ(b.port, 1433);
    EXPECT_EQ(b.user, "u");
    ServerLogin c = serverLogin(ConnectionString::parse("Host=::1;Port=nonsense"));
    EXPECT_EQ(c.host, "::1");
    EXPECT_EQ(c.port, 0);
}

TEST(ServerLoginTest, MySqlProvNamesTheDatabaseDataSourceAndTheServerLocation) {
    struct Case {
        const char* text;
        const char* host;
        int port;
        const char* database;
    };
    // For MySQLProv only, in any case, Data Source names the database and Location names the
    // server, with an optional ":port"; a separate Port key works too. Without any port the result
    // is 0.
    const Case cases[] = {
        {"Provider=MySQLProv;Data Source=t;Location=db.local:3307;User ID=u;Password=p", "db.local",
         3307, "t"},
        {"Provider=mysqlprov;Location=10.0.0.5;Data Source=vendite;Port=3308", "10.0.0.5", 3308,
         "vendite"},
        // The other MySQL spellings keep the ADO meaning of Data Source.
        {"Provider=MySQL;Data Source=db.local;Port=3309;Database=t", "db.local", 3309, "t"},
        {"Provider=MariaDB;Server=db.local;Database=t", "db.local", 0, "t"},
    };
    for (const Case& c : cases) {
        ConnectionString cs = ConnectionString::parse(c.text);
        EXPECT_EQ(chooseProvider(cs).backend, Backend::MySQL) << c.text;
        ServerLogin login = serverLogin(cs);
        EXPECT_EQ(login.host, c.host) << c.text;
        EXPECT_EQ(login.port, c.port) << c.text;
        EXPECT_EQ(login.database, c.database) << c.text;
    }
}

TEST(ServerLoginTest, ComposesOdbcStrings) {
    ConnectionString plain = ConnectionString::parse(
        "Provider=MSDASQL;Driver={SQLite3 ODBC Driver};Database=/a b.db;User ID=u");
    // Provider is dropped, braces come off plain values, and User ID becomes UID. Any value
    // containing ';' or '}' is braced again with '}' doubled.
    EXPECT_EQ(odbcConnectionString(plain, chooseProvider(plain)),
              "Driver=SQLite3 ODBC Driver;Database=/a b.db;UID=u");
    ConnectionString braced = ConnectionString::parse("DSN=x;PWD=\"a;}b\"");
    EXPECT_EQ(odbcConnectionString(braced, chooseProvider(braced)), "DSN=x;PWD={a;}}b}");
    ConnectionString server = ConnectionString::parse(
        "Provider=SQLOLEDB;Data Source=srv,1433;Initial Catalog=vendite;User ID=sa;Password=pw");
    // SQL Server strings are rewritten for the FreeTDS driver: the host and port are split at a
    // comma or colon, the catalog becomes Database, and Trusted_Connection is dropped, while an
    // instance name after a backslash stays in Server.
    EXPECT_EQ(odbcConnectionString(server, chooseProvider(server)),
              "Driver=FreeTDS;Server=srv;Port=1433;Database=vendite;UID=sa;PWD=pw");
    // Qt reads a string without a driver or server as a bare data source name.
    ConnectionString dsn = ConnectionString::parse("Provider=MSDASQL;UID=u;DSN=vendite;PWD=p");
    // DSN moves to the front of the output, ahead of the keys that came before it in the input.
    EXPECT_EQ(odbcConnectionString(dsn, chooseProvider(dsn)), "DSN=vendite;UID=u;PWD=p");
    // The DSN= or FILEDSN= prefix is removed only when no Server or Driver key follows; otherwise
    // the whole text is passed on.
    EXPECT_EQ(qtOdbcDatabaseName("DSN=vendite;UID=u;PWD=p"), "vendite;UID=u;PWD=p");
    EXPECT_EQ(qtOdbcDatabaseName("FILEDSN=/dati/v.dsn;UID=u"), "/dati/v.dsn;UID=u");
    EXPECT_EQ(qtOdbcDatabaseName("DSN=v;Server=h"), "DSN=v;Server=h");
    EXPECT_EQ(qtOdbcDatabaseName("Driver=SQLite3;Database=/a.db"), "Driver=SQLite3;Database=/a.db");
    ConnectionString native = ConnectionString::parse(
        "Provider=SQLNCLI11;Server=srv\\vendite;Database=d;Trusted_Connection=no;UID=u;PWD=p");
    EXPECT_EQ(odbcConnectionString(native, chooseProvider(native)),
              "Driver=FreeTDS;Server=srv\\vendite;Database=d;UID=u;PWD=p");
    ConnectionString msoledb =
        ConnectionString::parse("Provider=MSOLEDBSQL;Data Source=srv:1434;User ID=sa");
    EXPECT_EQ(odbcConnectionString(msoledb, chooseProvider(msoledb)),
              "Driver=FreeTDS;Server=srv;Port=1434;UID=sa");
}

// With no driver registered (a private, empty odbcinst.ini), each form names
// what is missing and the Debian package that brings it.
TEST(ConnectionErrorTest, AMissingOdbcDriverSaysWhatToInstall) {
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array. Pointing
    // ODBCSYSINI and ODBCINI at the empty files means no driver or DSN can be found. Both
    // variables are unset at the end and the folder removed.
    char folder[] = "/tmp/quarnel-odbc-none-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    { std::ofstream(std::string(folder) + "/odbcinst.ini") << ""; }
    { std::ofstream(std::string(folder) + "/odbc.ini") << ""; }
    setenv("ODBCSYSINI", folder, 1);
    setenv("ODBCINI", (std::string(folder) + "/odbc.ini").c_str(), 1);
    struct Case {
        const char* text;
        std::vector<const char*> said;
    };
    const Case cases[] = {
        {"Provider=SQLOLEDB;Data Source=srv;Initial Catalog=d;User ID=sa;Password=Segreto99",
         {"FreeTDS", "apt-get install tdsodbc"}},
        {"Driver={PostgreSQL Unicode};Server=h;Database=d;PWD=Segreto99",
         {"PostgreSQL Unicode", "apt-get install odbc-postgresql"}},
        {"Provider=MSDASQL;Driver={SQLite3};Database=/tmp/x.db",
         {"SQLite3", "apt-get install libsqliteodbc"}},
        {"Driver={MariaDB ODBC 3.1 Driver};Server=h", {"MariaDB ODBC 3.1 Driver", "odbc-mariadb"}},
        {"Driver={Driver Sconosciuto};Server=h", {"Driver Sconosciuto", "odbcinst.ini"}},
        {"Driver=/nessuna/libreria/psqlodbcw.so;Server=h",
         {"/nessuna/libreria/psqlodbcw.so", "odbc-postgresql"}},
        {"DSN=vendite-nessuno;UID=u;PWD=Segreto99", {"vendite-nessuno", "odbc.ini"}},
    };
    // Each open must throw DataError whose text contains every expected fragment, namely the
    // driver or DSN name and a hint, and never the password. An open that succeeds is recorded as
    // a failure, and the loop goes on.
    for (const Case& c : cases) {
        Connection connection(c.text);
        try {
            connection.open();
            ADD_FAILURE() << "opened " << c.text;
        } catch (const DataError& e) {
            std::string message = e.what();
            for (const char* part : c.said)
                EXPECT_NE(message.find(part), std::string::npos) << message;
            EXPECT_EQ(message.find("Segreto99"), std::string::npos) << message;
        }
    }
    unsetenv("ODBCINI");
    unsetenv("ODBCSYSINI");
    std::filesystem::remove_all(folder);
}

TEST(ConnectionErrorTest, PasswordsNeverReachErrorTexts) {
    // Each string fails at a different stage: an unknown provider, an SQLite path that cannot be
    // opened, a server on port 1, a missing DSN, and a file-data source.
    const char* strings[] = {
        "Provider=Oracle.OLEDB;Password=Segreto99;Data Source=x",
        "Provider=SQLite;Data Source=/nonexistent/dir/x.db;Password=Segreto99",
        "Provider=PostgreSQL;Data Source=127.0.0.1;Port=1;User ID=u;Password=Segreto99",
        "Provider=MSDASQL;DSN=quarnel-no-such-dsn;PWD=Segreto99",
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x;Jet OLEDB:Database Password=Segreto99",
    };
    for (const char* text : strings) {
        Connection connection(text);
        try {
            connection.open();
            ADD_FAILURE() << "opened " << connection.maskedConnectionString();
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()).find("Segreto99"), std::string::npos) << e.what();
            EXPECT_FALSE(std::string(e.what()).empty());
        }
        // The masked text must also hide the password, and a failed open leaves the connection
        // closed.
        EXPECT_EQ(connection.maskedConnectionString().find("Segreto99"), std::string::npos);
        EXPECT_FALSE(connection.isOpen());
    }
}

TEST(ConnectionErrorTest, ScrubsSecretsEchoedByDrivers) {
    // Every occurrence of the secret is replaced, quoted or not, and an empty secret changes
    // nothing.
    EXPECT_EQ(scrubSecret("login 'pw123' failed for pw123", "pw123"), "login '***' failed for ***");
    EXPECT_EQ(scrubSecret("no", ""), "no");
}

}  // namespace
}  // namespace quarnel
