// The platform types that headers name without needing their definitions.
#pragma once

namespace db {
class Query;
class SqlTable;
class Table;
class Transaction;
struct Condition;
struct TableDef;
}  // namespace db

namespace excel {
class Sheet;
class SheetCells;
class Workbook;
struct TemplateValue;
}  // namespace excel

namespace ini {
class IniFile;
}  // namespace ini
