// The application-wide handler of errors that no window handled: the common
// engine and run-time errors get a Lithuanian text, and the error is shown in
// the program's error box titled "Rozarera".
#pragma once

#include <QString>

#include <stdexcept>

namespace core {

// Run-time errors of the program's own code that the handler names.
// A typed value (number, date) that cannot be converted.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Integer division by zero.
class DivByZeroError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A window or control used wrongly.
class ComponentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// File input or output.
class InOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An error's own text (an engine error's message), where it is shown as it
// stands; an out-of-memory error in Lithuanian.
QString exceptionOwnText(const std::exception &e);
// The Lithuanian text of an engine error code; empty when the engine's own
// message stays.
QString engineErrorText(int code);
// A field the user must fill, named by its words: "Neužpildytas laukas „…“.".
QString requiredFieldText(const QString &field);
// The field an engine error of a required field left blank names; empty for
// any other error.
QString requiredFieldOf(const std::exception &e);
// The text the handler shows for an error, before the box's full stop.
QString translatedExceptionText(const std::exception &e);
// The error box adds a full stop to a text whose last character sorts after it.
QString exceptionBoxText(const QString &text);

// The handler: shows the translated error in the "Rozarera" box.
void ShowTranslatedException(const std::exception &e);
// Put in force by the main window at its activation (and off for tests).
void setTranslatedExceptionHandler(bool inForce);
bool translatedExceptionHandlerInForce();

// For the application's event dispatch (notify) and the main window's guarded
// handlers: the translated error once the handler is in force, before that the
// error's own text in the same box.
void HandleApplicationError(const std::exception &e);

}  // namespace core
