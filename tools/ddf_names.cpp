// Writes the header of table and field names from the structure files, so
// that code naming a table or field that the structure files do not define
// fails to compile, and one small header of a typed row per table.
// Usage: ddf_names <output.h> <structure file>...
//
// For each table section ([Buh1.db]) the header has a namespace named after
// the file's base name (Buh1) holding `table_` ("Buh1.db") and one constant per
// field, each spelt as the structure file spells it:
//     t.field(ddf::Buh1::Dtip)
// table_list.h lists the tables of a company database (the FILES entries).
// Beside it, rows/Buh1.h holds `ddf::rows::Buh1`: a member per field (whole
// numbers int, amounts double, logicals bool, texts and dates QString) with
// read and write through a cursor (db::Table) and the read of a query row,
// so a source includes only the tables it uses:
//     ddf::rows::Buh1 h; h.read(t);
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Field {
    std::string name;
    char type = 'A';  // the structure file's letter
};

struct Table {
    std::string file;
    std::vector<Field> fields;
};

std::string trim(const std::string &s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::string lower(std::string s) {
    for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWithDb(const std::string &name) {
    return name.size() > 3 && lower(name.substr(name.size() - 3)) == ".db";
}

// A C++ identifier for a name: other characters become '_'.
std::string identifier(const std::string &name) {
    std::string id;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        id += (std::isalnum(u) && u < 128) || c == '_' ? c : '_';
    }
    if (id.empty() || std::isdigit(static_cast<unsigned char>(id[0]))) id = "_" + id;
    static const std::set<std::string> keywords = {
        "and", "auto", "bool", "break", "case", "char", "class", "const", "default", "delete",
        "do", "double", "else", "enum", "extern", "float", "for", "goto", "if", "int", "long",
        "new", "not", "or", "private", "public", "return", "short", "signed", "sizeof", "static",
        "struct", "switch", "this", "true", "false", "union", "unsigned", "void", "while", "xor"};
    if (keywords.count(id)) id += "_";
    return id;
}

std::string quoted(const std::string &s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Reads the table sections of one structure file into tables (by lower-case
// file name), and the entries of its FILES section into files.
bool readFile(const std::string &path, std::map<std::string, Table> &tables, std::vector<std::string> &files) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "ddf_names: cannot read " << path << "\n";
        return false;
    }
    std::string line;
    Table *current = nullptr;
    bool inFiles = false;
    std::map<int, Field> fields;  // by number, for the current table
    auto finish = [&] {
        if (!current) return;
        for (const auto &f : fields) current->fields.push_back(f.second);
        fields.clear();
    };
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            finish();
            const std::string section = trim(line.substr(1, line.size() - 2));
            current = nullptr;
            inFiles = lower(section) == "files";
            if (endsWithDb(section)) {
                Table &t = tables[lower(section)];
                t.file = section;
                t.fields.clear();
                current = &t;
            }
            continue;
        }
        if (inFiles) {
            const size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = lower(trim(line.substr(0, eq)));
            const std::string value = trim(line.substr(eq + 1));
            if (key.size() > 4 && key.substr(0, 4) == "file" && key != "filescount" &&
                key.find_first_not_of("0123456789", 4) == std::string::npos && endsWithDb(value))
                files.push_back(value);
            continue;
        }
        if (!current) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trim(line.substr(0, eq));
        if (key.size() <= 5 || lower(key.substr(0, 5)) != "field" || lower(key) == "fieldscount") continue;
        const std::string number = key.substr(5);
        if (number.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string value = line.substr(eq + 1);
        const size_t comma = value.find(',');
        const std::string name = trim(value.substr(0, comma));
        const std::string type = comma == std::string::npos ? std::string() : trim(value.substr(comma + 1, 1));
        if (!name.empty()) fields[std::stoi(number)] = Field{name, type.empty() ? 'A' : char(std::toupper(type[0]))};
    }
    finish();
    return true;
}

// The member type of a field letter.
const char *memberType(char type) {
    switch (type) {
    case 'N': case '$': case '#': return "double";
    case 'S': case 'I': case '+': return "int";
    case 'L': return "bool";
    case 'B': case 'G': case 'O': case 'Y': return "QByteArray";
    default: return "QString";  // texts, memos, dates and times as text
    }
}

const char *memberDefault(char type) {
    const std::string t = memberType(type);
    if (t == "double") return " = 0";
    if (t == "int") return " = 0";
    if (t == "bool") return " = false";
    return "";
}

// The typed row of one table.
std::string rowHeader(const Table &t, const std::string &ns) {
    std::ostringstream out;
    out << "// Generated from the structure files by tools/ddf_names.cpp; do not edit.\n"
           "#pragma once\n\n#include \"platform/db/row_io.h\"\n\nnamespace ddf::rows {\n\n"
        << "// A row of " << t.file << ".\n"
        << "struct " << ns << " {\n"
        << "    static constexpr char table_[] = " << quoted(t.file) << ";\n";
    for (const Field &f : t.fields)
        out << "    " << memberType(f.type) << " " << identifier(f.name) << memberDefault(f.type) << ";\n";
    out << "\n    // The fields of the cursor's current record.\n"
           "    void read(db::Table &t) {\n"
           "        db::RowReader r(t);\n";
    for (const Field &f : t.fields)
        out << "        r.get(" << identifier(f.name) << ", " << quoted(f.name) << ");\n";
    out << "    }\n"
           "    // Every field into the record being edited or inserted.\n"
           "    void write(db::Table &t) const {\n"
           "        db::RowWriter w(t);\n";
    for (const Field &f : t.fields)
        out << "        w.put(" << quoted(f.name) << ", " << identifier(f.name) << ");\n";
    out << "    }\n"
           "    // The columns of a SELECT in field order, and their read from a\n"
           "    // query row from the given column on; the next column is returned.\n"
           "    static QString columns(const QString &alias = QString()) {\n"
           "        static const char *const names[] = {";
    for (size_t i = 0; i < t.fields.size(); ++i) out << (i ? ", " : "") << quoted(t.fields[i].name);
    out << "};\n"
           "        return db::columnList(names, " << t.fields.size() << ", alias);\n"
           "    }\n"
           "    int read(const db::Query &q, int first) {\n"
           "        db::QueryRowReader r(q, first);\n";
    for (const Field &f : t.fields) out << "        r.get(" << identifier(f.name) << ");\n";
    out << "        return r.column();\n"
           "    }\n"
           "};\n\n}  // namespace ddf::rows\n";
    return out.str();
}

// Writes the file unless it already holds the text, so sources including an
// unchanged row are not rebuilt.
bool writeIfChanged(const std::string &path, const std::string &text) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == text) return true;
        }
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    return bool(f);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::cerr << "usage: ddf_names <output.h> <structure file>...\n";
        return 2;
    }
    std::map<std::string, Table> tables;
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i)
        if (!readFile(argv[i], tables, files)) return 1;

    const std::string output = argv[1];
    const size_t slash = output.find_last_of('/');
    const std::string rowsFolder = (slash == std::string::npos ? std::string(".") : output.substr(0, slash)) + "/rows";
    std::filesystem::create_directories(rowsFolder);

    std::ostringstream out;
    out << "// Generated from the structure files by tools/ddf_names.cpp; do not edit.\n"
           "#pragma once\n\nnamespace ddf {\n";
    std::map<std::string, std::string> namespaces;  // lower-case identifier -> file
    for (const auto &entry : tables) {
        const Table &t = entry.second;
        std::string base = t.file.substr(0, t.file.size() - 3);
        const std::string ns = identifier(base);
        if (!namespaces.emplace(lower(ns), t.file).second) {
            std::cerr << "ddf_names: tables " << namespaces[lower(ns)] << " and " << t.file
                      << " give one name\n";
            return 1;
        }
        out << "namespace " << ns << " {\n";
        out << "inline constexpr char table_[] = " << quoted(t.file) << ";\n";
        std::set<std::string> seen;
        for (const Field &f : t.fields) {
            const std::string id = identifier(f.name);
            if (id == "table_" || id == "read" || id == "write" || id == "columns" || lower(id) == lower(ns) ||
                !seen.insert(id).second) {
                std::cerr << "ddf_names: field " << f.name << " of " << t.file << " repeats a name\n";
                return 1;
            }
            out << "inline constexpr char " << id << "[] = " << quoted(f.name) << ";\n";
        }
        out << "}  // namespace " << ns << "\n";
        if (!writeIfChanged(rowsFolder + "/" + ns + ".h", rowHeader(t, ns))) {
            std::cerr << "ddf_names: cannot write the row of " << t.file << "\n";
            return 1;
        }
    }
    out << "}  // namespace ddf\n";

    // The tables of a company database, each once: table_list.h.
    std::ostringstream list;
    list << "// Generated from the structure files by tools/ddf_names.cpp; do not edit.\n"
            "#pragma once\n\nnamespace ddf {\n\n"
            "// The tables of a company database: the entries of the structure files'\n"
            "// FILES sections.\n"
            "inline constexpr const char *kCompanyTables[] = {\n";
    std::set<std::string> listed;
    for (const std::string &f : files)
        if (listed.insert(lower(f)).second) list << "    " << quoted(f) << ",\n";
    list << "};\n\n}  // namespace ddf\n";
    const std::string folder = slash == std::string::npos ? std::string(".") : output.substr(0, slash);
    if (!writeIfChanged(folder + "/table_list.h", list.str())) {
        std::cerr << "ddf_names: cannot write the table list\n";
        return 1;
    }

    const std::string text = out.str();
    std::ofstream f(argv[1], std::ios::binary | std::ios::trunc);
    f << text;
    return f ? 0 : 1;
}
