// Writes the header of table and field names from the structure files, so
// that code naming a table or field that the structure files do not define
// fails to compile. Usage: ddf_names <output.h> <structure file>...
//
// For each table section ([Buh1.db]) the header has a namespace named after
// the file's base name (Buh1) holding `table_` ("Buh1.db") and one constant per
// field, each spelt as the structure file spells it:
//     t.field(ddf::Buh1::Dtip)
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Table {
    std::string file;
    std::vector<std::string> fields;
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

// Reads the table sections of one structure file into tables (by lower-case file name).
bool readFile(const std::string &path, std::map<std::string, Table> &tables) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "ddf_names: cannot read " << path << "\n";
        return false;
    }
    std::string line;
    Table *current = nullptr;
    std::map<int, std::string> fields;  // by number, for the current table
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
            if (endsWithDb(section)) {
                Table &t = tables[lower(section)];
                t.file = section;
                t.fields.clear();
                current = &t;
            }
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
        const std::string name = trim(value.substr(0, value.find(',')));
        if (!name.empty()) fields[std::stoi(number)] = name;
    }
    finish();
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::cerr << "usage: ddf_names <output.h> <structure file>...\n";
        return 2;
    }
    std::map<std::string, Table> tables;
    for (int i = 2; i < argc; ++i)
        if (!readFile(argv[i], tables)) return 1;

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
        for (const std::string &f : t.fields) {
            const std::string id = identifier(f);
            if (id == "table_" || !seen.insert(id).second) {
                std::cerr << "ddf_names: field " << f << " of " << t.file << " repeats a name\n";
                return 1;
            }
            out << "inline constexpr char " << id << "[] = " << quoted(f) << ";\n";
        }
        out << "}  // namespace " << ns << "\n";
    }
    out << "}  // namespace ddf\n";

    const std::string text = out.str();
    std::ofstream f(argv[1], std::ios::binary | std::ios::trunc);
    f << text;
    return f ? 0 : 1;
}
