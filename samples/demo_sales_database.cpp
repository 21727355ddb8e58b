// Generates vendite.db with the sqlite3 C API, from a fixed pseudo-random
// sequence so that every run gives the same data.
#include "demo_sales_database.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo_pictures.h"

namespace quarnel::demo {

namespace {

// SQLite accepts any declared type name. Names such as CURRENCY, BOOLEAN, GRAPHIC and MEMO stay in
// the schema as written, while storage follows SQLite's affinity rules. sqlite3_exec runs the five
// statements in order.
constexpr const char* kSchema = R"(
CREATE TABLE citta (id INTEGER PRIMARY KEY, nome TEXT NOT NULL, provincia TEXT, regione TEXT);
CREATE TABLE clienti (id INTEGER PRIMARY KEY, ragione_sociale TEXT NOT NULL,
  citta_id INTEGER REFERENCES citta(id), indirizzo TEXT, email TEXT,
  cliente_dal DATE, fido CURRENCY, attivo BOOLEAN);
CREATE TABLE prodotti (id INTEGER PRIMARY KEY, codice TEXT, descrizione TEXT NOT NULL,
  categoria TEXT, prezzo CURRENCY, disponibile BOOLEAN, foto GRAPHIC);
CREATE TABLE ordini (id INTEGER PRIMARY KEY, cliente_id INTEGER REFERENCES clienti(id),
  data_ordine DATE, data_consegna DATETIME, consegnato BOOLEAN, note MEMO);
CREATE TABLE righe_ordine (id INTEGER PRIMARY KEY, ordine_id INTEGER REFERENCES ordini(id),
  prodotto_id INTEGER REFERENCES prodotti(id), quantita INTEGER, prezzo_unitario CURRENCY,
  sconto REAL, importo CURRENCY);
)";

struct City {
    const char* name;
    const char* province;
    const char* region;
};

// City ids are the array positions plus one, so customers can draw a city id from 1 to
// counts.cities.
constexpr City kCities[] = {
    {"Torino", "TO", "Piemonte"},
    {"Milano", "MI", "Lombardia"},
    {"Bergamo", "BG", "Lombardia"},
    {"Brescia", "BS", "Lombardia"},
    {"Genova", "GE", "Liguria"},
    {"Venezia", "VE", "Veneto"},
    {"Verona", "VR", "Veneto"},
    {"Padova", "PD", "Veneto"},
    {"Trento", "TN", "Trentino-Alto Adige"},
    {"Trieste", "TS", "Friuli-Venezia Giulia"},
    {"Bologna", "BO", "Emilia-Romagna"},
    {"Forlì", "FC", "Emilia-Romagna"},
    {"Firenze", "FI", "Toscana"},
    {"Pisa", "PI", "Toscana"},
    {"Perugia", "PG", "Umbria"},
    {"Ancona", "AN", "Marche"},
    {"Roma", "RM", "Lazio"},
    {"L'Aquila", "AQ", "Abruzzo"},
    {"Napoli", "NA", "Campania"},
    {"Salerno", "SA", "Campania"},
    {"Bari", "BA", "Puglia"},
    {"Lecce", "LE", "Puglia"},
    {"Potenza", "PZ", "Basilicata"},
    {"Cosenza", "CS", "Calabria"},
    {"Palermo", "PA", "Sicilia"},
    {"Catania", "CT", "Sicilia"},
    {"Cagliari", "CA", "Sardegna"},
    {"Sassari", "SS", "Sardegna"},
    {"Aosta", "AO", "Valle d'Aosta"},
    {"Campobasso", "CB", "Molise"},
};

constexpr const char* kSurnames[] = {"Rossi",    "Bianchi",  "Esposito", "Romano",   "Colombo",
                                     "Ricci",    "Marino",   "Greco",    "Bruno",    "Gallo",
                                     "Conti",    "De Luca",  "Mancini",  "Costa",    "Giordano",
                                     "Rizzo",    "Lombardi", "Moretti",  "Barbieri", "Fontana",
                                     "D'Angelo", "Caruso",   "Ferrara",  "Santoro",  "Mariani"};
constexpr const char* kCompanyKinds[] = {"S.r.l.", "S.p.A.", "& C. S.n.c.", "S.a.s.",
                                         "Ditta individuale"};
constexpr const char* kTrades[] = {"Ferramenta",  "Alimentari", "Cartoleria",  "Edilizia",
                                   "Arredamenti", "Tessuti",    "Elettronica", "Vini",
                                   "Trasporti",   "Ottica"};
constexpr const char* kStreets[] = {"Via Roma",    "Corso Italia", "Via Garibaldi", "Piazza Duomo",
                                    "Via Mazzini", "Viale Europa", "Via Dante",     "Via Verdi"};

struct Product {
    const char* description;
    const char* category;
    double price;
};

// Product ids are the array positions plus one. insertOrders recovers an id from a pointer into
// this array, so the order of entries matters.
constexpr Product kProducts[] = {
    {"Penna a sfera blu", "Cancelleria", 0.90},
    {"Quaderno a righe A4", "Cancelleria", 2.50},
    {"Risma carta 500 fogli", "Cancelleria", 4.99},
    {"Evidenziatore giallo", "Cancelleria", 1.20},
    {"Cucitrice da tavolo", "Cancelleria", 12.40},
    {"Calcolatrice scientifica", "Elettronica", 19.90},
    {"Mouse senza fili", "Elettronica", 14.50},
    {"Tastiera italiana", "Elettronica", 24.00},
    {"Chiavetta USB 32 GB", "Elettronica", 8.75},
    {"Cuffie con microfono", "Elettronica", 29.90},
    {"Monitor 24 pollici", "Elettronica", 139.00},
    {"Cavo HDMI 2 m", "Elettronica", 6.30},
    {"Sedia da ufficio", "Arredo", 89.00},
    {"Scrivania in rovere", "Arredo", 249.00},
    {"Lampada da scrivania", "Arredo", 34.90},
    {"Cassettiera su ruote", "Arredo", 119.00},
    {"Libreria a cinque ripiani", "Arredo", 159.50},
    {"Appendiabiti", "Arredo", 27.00},
    {"Caffè in grani 1 kg", "Alimentari", 15.80},
    {"Tè verde 100 filtri", "Alimentari", 7.40},
    {"Acqua frizzante 6 x 1,5 l", "Alimentari", 2.70},
    {"Biscotti al burro", "Alimentari", 3.10},
    {"Olio extravergine 1 l", "Alimentari", 9.90},
    {"Pasta di Gragnano 500 g", "Alimentari", 1.85},
    {"Detersivo per pavimenti", "Pulizia", 3.60},
    {"Guanti in nitrile (100)", "Pulizia", 8.20},
    {"Carta igienica 12 rotoli", "Pulizia", 5.49},
    {"Sapone liquido 500 ml", "Pulizia", 2.35},
    {"Scopa con paletta", "Pulizia", 11.00},
    {"Panni in microfibra (5)", "Pulizia", 6.90},
};

// A fixed linear congruential sequence: the same demo on every machine.
class Sequence {
public:
    // Each call advances a 64-bit linear congruential state. It returns the state's top 31 bits,
    // so the result is always below 2^31.
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Returns 0..n-1 for a positive n. chance(85) is true when that draw from 0..99 is below 85.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    // Every generated value depends on the number and order of calls made on one Sequence. Adding,
    // removing or reordering a draw anywhere changes all the data after it.
    std::uint64_t state_ = 20240611;
};

class Db {
public:
    explicit Db(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) fail();
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) fail();
        return stmt;
    }
    // An INSERT has to finish with SQLITE_DONE. Clearing the bindings afterwards leaves every
    // parameter NULL for the next row, which is how optional columns such as email, delivery date
    // and note end up NULL.
    void run(sqlite3_stmt* stmt) {
        if (sqlite3_step(stmt) != SQLITE_DONE) fail();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    [[noreturn]] void fail() { throw std::runtime_error(sqlite3_errmsg(db_)); }

private:
    sqlite3* db_ = nullptr;
};

// Prepared statement freed at scope end.
struct Insert {
    // The statement is finalized in the destructor. The Insert keeps a reference to db, so it must
    // not outlive it.
    Insert(Db& db, const char* sql) : db(db), stmt(db.prepare(sql)) {}
    ~Insert() { sqlite3_finalize(stmt); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string can be bound.
    void text(int i, const std::string& value) {
        sqlite3_bind_text(stmt, i, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    void integer(int i, long long value) { sqlite3_bind_int64(stmt, i, value); }
    void real(int i, double value) { sqlite3_bind_double(stmt, i, value); }
    void blob(int i, const std::string& value) {
        sqlite3_bind_blob(stmt, i, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    void run() { db.run(stmt); }
    Db& db;
    sqlite3_stmt* stmt;
};

// Zero-padded YYYY-MM-DD text sorts as dates do. insertOrders relies on this in a plain string
// comparison.
std::string isoDate(int year, int month, int day) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The year falls in firstYear..firstYear+years-1, and the day stays within that month, so February
// 29 appears only in leap years. For example, (2015, 9) covers 2015 to 2023.
std::string randomDate(Sequence& seq, int firstYear, int years) {
    const int year = firstYear + seq.below(years);
    const int month = 1 + seq.below(12);
    return isoDate(year, month, 1 + seq.below(daysInMonth(year, month)));
}

// Rounds half up to two decimals by adding 0.5 and truncating, which works for non-negative
// values. For example, 6.754 becomes 675.9 and then 6.75, while 6.756 becomes 676.1 and then 6.76.
double cents(double value) {
    return static_cast<double>(static_cast<long long>(value * 100 + 0.5)) / 100;
}

// counts.cities ends equal to the highest city id. insertCustomers draws from it, so this function
// must run first.
void insertCities(Db& db, SalesCounts& counts) {
    Insert insert(db, "INSERT INTO citta (id, nome, provincia, regione) VALUES (?, ?, ?, ?)");
    for (const City& city : kCities) {
        insert.integer(1, ++counts.cities);
        insert.text(2, city.name);
        insert.text(3, city.province);
        insert.text(4, city.region);
        insert.run();
    }
}

// Ids 1 to 400 are set directly. counts.customers grows only after each row is stored, and
// insertOrders later draws customer ids from it.
void insertCustomers(Db& db, Sequence& seq, SalesCounts& counts) {
    Insert insert(
        db,
        "INSERT INTO clienti (id, ragione_sociale, citta_id, indirizzo, email, cliente_dal, "
        "fido, attivo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= 400; ++i) {
        const std::string surname = kSurnames[seq.below(std::size(kSurnames))];
        const std::string name = std::string(kTrades[seq.below(std::size(kTrades))]) + " " +
                                 surname + " " + kCompanyKinds[seq.below(std::size(kCompanyKinds))];
        std::string mailName;
        for (char c : surname)
            if (c != ' ' && c != '\'')
                mailName += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        insert.integer(1, i);
        insert.text(2, name);
        insert.integer(3, 1 + seq.below(counts.cities));
        insert.text(4, std::string(kStreets[seq.below(std::size(kStreets))]) + ", " +
                           std::to_string(1 + seq.below(180)));
        // The other 15% leave parameter 5 unbound, which stores NULL.
        if (seq.chance(85)) insert.text(5, mailName + std::to_string(i) + "@esempio.it");
        insert.text(6, randomDate(seq, 2015, 9));
        // The credit limit ranges from 500 to 20000 in steps of 500.
        insert.real(7, 500.0 * (1 + seq.below(40)));
        insert.integer(8, seq.chance(90) ? 1 : 0);
        insert.run();
        ++counts.customers;
    }
}

// Every product has a photo, PNG and JPEG in turn so that reports show
// each kind; the colours follow the product so the pictures tell apart.
std::string productPhoto(int id) {
    // The expression groups as 40 + ((id*step) % 200), giving 40..239. For id 1 the start colour
    // is (77, 93, 111); for id 2 it is (114, 146, 182).
    const auto channel = [id](int step) { return static_cast<std::uint8_t>(40 + id * step % 200); };
    const Rgb from{channel(37), channel(53), channel(71)};
    const Rgb to{240, 240, 250};
    // Ids with id % 3 == 1 (1, 4, ..., 28) get a JPEG, so 10 of the 30 products carry a JPEG and
    // 20 carry a PNG.
    return id % 3 == 1 ? makeJpeg(32, from, to) : makePng(32, from, to);
}

void insertProducts(Db& db, Sequence& seq, SalesCounts& counts) {
    Insert insert(
        db,
        "INSERT INTO prodotti (id, codice, descrizione, categoria, prezzo, disponibile, foto) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const Product& product : kProducts) {
        const int id = ++counts.products;
        char code[24];
        // For example, id 3 gets the code ART-0021.
        std::snprintf(code, sizeof code, "ART-%04d", id * 7);
        insert.integer(1, id);
        insert.text(2, code);
        insert.text(3, product.description);
        insert.text(4, product.category);
        insert.real(5, product.price);
        insert.integer(6, seq.chance(85) ? 1 : 0);
        insert.blob(7, productPhoto(id));
        insert.run();
    }
}

// There are 1500 orders with 1 to 5 lines each. Line ids keep counting across all orders through
// counts.lines.
void insertOrders(Db& db, Sequence& seq, SalesCounts& counts) {
    Insert order(
        db,
        "INSERT INTO ordini (id, cliente_id, data_ordine, data_consegna, consegnato, note) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    Insert line(
        db,
        "INSERT INTO righe_ordine (id, ordine_id, prodotto_id, quantita, prezzo_unitario, sconto, "
        "importo) VALUES (?, ?, ?, ?, ?, ?, ?)");
    constexpr const char* kNotes[] = {"Consegna al piano terra", "Chiamare prima di passare",
                                      "Fattura a fine mese", "Imballo regalo, grazie!"};
    for (int id = 1; id <= 1500; ++id) {
        const std::string date = randomDate(seq, 2022, 3);
        // Orders dated before October 2024 are always delivered; later ones are delivered 30% of
        // the time. Because of short-circuit evaluation, chance is drawn only for the later dates,
        // which shifts the sequence for everything after.
        const bool delivered = date < "2024-10-01" || seq.chance(30);
        order.integer(1, id);
        order.integer(2, 1 + seq.below(counts.customers));
        order.text(3, date);
        // A delivered order gets a time on its order date, at hour 8 to 17 and minute 00 or 30.
        // Otherwise the delivery date stays NULL.
        if (delivered)
            order.text(4, date + " " + std::to_string(8 + seq.below(10)) + ":" +
                              (seq.chance(50) ? "30" : "00") + ":00");
        order.integer(5, delivered ? 1 : 0);
        if (seq.chance(10)) order.text(6, kNotes[seq.below(std::size(kNotes))]);
        order.run();
        ++counts.orders;
        const int lines = 1 + seq.below(5);
        for (int n = 0; n < lines; ++n) {
            const Product& product = kProducts[seq.below(std::size(kProducts))];
            line.integer(1, ++counts.lines);
            line.integer(2, id);
            // The pointer difference gives the array position, and adding one yields the id that
            // insertProducts assigned.
            line.integer(3, 1 + (&product - kProducts));
            const int quantity = 1 + seq.below(12);
            // One line in five gets 5% off the list price, rounded to cents. Independently, 15% of
            // lines get a 10% discount.
            const double price = cents(product.price * (seq.chance(20) ? 0.95 : 1.0));
            const double discount = seq.chance(15) ? 0.1 : 0.0;
            line.integer(4, quantity);
            line.real(5, price);
            line.real(6, discount);
            // Stored so that a builder design can sum it (the grid sums fields only).
            line.real(7, cents(quantity * price * (1 - discount)));
            line.run();
        }
    }
}

}  // namespace

// The whole database is written inside one transaction. If anything throws before COMMIT, the Db
// destructor closes the connection with the transaction still open, and SQLite discards it. The
// insert steps must run in this order, because each draws foreign keys from the counts filled by
// the steps before it. They share one Sequence, so the draws continue from one step to the next.
SalesCounts makeSalesDatabase(const std::filesystem::path& file) {
    std::filesystem::remove(file);
    Db db(file);
    SalesCounts counts;
    Sequence seq;
    db.exec("BEGIN");
    db.exec(kSchema);
    insertCities(db, counts);
    insertCustomers(db, seq, counts);
    insertProducts(db, seq, counts);
    insertOrders(db, seq, counts);
    db.exec("COMMIT");
    return counts;
}

}  // namespace quarnel::demo
