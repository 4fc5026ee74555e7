// Forms kept in the company database: dokum1.db one header row per form
// (Tipas, Ataskaita, Pavadinimas), dokum2.db one row per element in save
// order, the page itself being the row with Nr 1 and Parent 0.
#pragma once

#include <QString>

namespace printforms {

class Form;

// Adds the header row of a form; the database refuses a number the type
// already has (db::DbError).
void AddFormHeader(const QString &dataFolder, int type, int number, const QString &name);
bool FormHeaderExists(const QString &dataFolder, int type, int number);

// Replaces the element rows of the form in one transaction: on failure the
// stored form stays as it was and the error reaches the caller.
void SaveForm(const QString &dataFolder, const Form &form);
// Reads the tree of form.type / form.number. False (and the page defaults)
// when the header row or the page row is missing. Element numbers are kept
// as read; rows whose parent matches no group are not read.
bool LoadForm(const QString &dataFolder, Form &form);

}  // namespace printforms
