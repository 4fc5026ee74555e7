/*
 * Checks which text core::HandleApplicationError puts before the user for database errors,
 * standard exceptions and the program's own exception classes. The fixture switches the translated
 * handler on for a test and catches the message in a scripted prompter, so a test just passes an
 * exception to shown() and compares the returned text. Two tests switch the handler off midway to
 * see what remains without translation. The helpers requiredFieldOf, translatedExceptionText and
 * exceptionOwnText are also called directly.
 */
#include "core/error_messages.h"

#include "core/prompter.h"
#include "platform/db/db_types.h"

#include <gtest/gtest.h>

#include <ios>
#include <new>
#include <typeinfo>

namespace {

using db::DbError;
using db::ErrorCode;

class ErrorBox : public ::testing::Test {
protected:
    // The switch is set through a free function and outlives the fixture object, so TearDown puts
    // it back to off for whatever test runs next.
    void SetUp() override { core::setTranslatedExceptionHandler(true); }
    void TearDown() override { core::setTranslatedExceptionHandler(false); }

    // The one message the handler shows for an error.
    QString shown(const std::exception &e) {
        // Several calls in one test share the prompter; without clearing, the count below would
        // include earlier messages and index 0 would be a stale one.
        scripted.asked.clear();
        core::HandleApplicationError(e);
        EXPECT_EQ(scripted.asked.size(), 1u);
        // EXPECT_EQ does not stop the function, so an empty list has to be caught here before it
        // is indexed.
        if (scripted.asked.empty()) return QString();
        EXPECT_EQ(scripted.asked[0].caption, QStringLiteral("Rozarera"));
        EXPECT_EQ(scripted.asked[0].kind, core::MessageKind::Error);
        return scripted.asked[0].text;
    }

    core::ScriptedPrompter scripted;
    // Takes the address of scripted, so it must be declared after it: it is then built later and
    // destroyed first.
    core::ScopedPrompter scope{&scripted};
};

TEST_F(ErrorBox, EngineErrorsByCode) {
    struct Case {
        int code;
        const char *shown;
    };
    // Codes are plain ints because the first three are given as numbers. Spaces at the ends of
    // texts count, as the comparison is exact.
    const Case cases[] = {
        {0x2108, "Nerandu IDAPIxx.DLL !!!"},
        {0x2109, "Negaliu pakrauti IDAPIxx.DLL !!!"},
        {0x210A, "Negaliu pakrauti DLL bibliotekos !!!"},
        {int(ErrorCode::KeyViolation), "Rakto pažeidimas."},
        {int(ErrorCode::RecordLocked), "Irašas užblokuotas ! "},
        {int(ErrorCode::DirReadOnly), "Katalogą galima tik skaityti !"},
        {int(ErrorCode::DbReadOnly), "Duomenų bazę galima tik skaityti !"},
        {int(ErrorCode::FieldReadOnly), "Lauką galima tik skaityti !"},
        {int(ErrorCode::TableReadOnly), "Lentelė atidaryta tik skaitymui !"},
        {int(ErrorCode::IndexReadOnly), "Indeksas atidarytas tik skaitymui !"},
        // Codes without a text keep the engine's own message.
        {int(ErrorCode::NoSuchTable), "Table pard1.db does not exist."},
        {int(ErrorCode::TableBusy), "Table pard1.db does not exist."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // The engine's message has no full stop here, while the last two cases expect one: the
        // handler adds it. A translated text ending in "!" gets none.
        const DbError e(static_cast<ErrorCode>(c.code), QStringLiteral("Table pard1.db does not exist"));
        EXPECT_EQ(shown(e), QString::fromUtf8(c.shown));
    }
}

// A field left blank that the table requires is never told in the engine's
// English: the field to fill, by its name, in whatever save it stopped.
TEST_F(ErrorBox, ARequiredFieldIsNamedInLithuanian) {
    // The field name is taken from the end of the engine's message: "klases.klaseid" gives
    // "klaseid", without the table.
    const DbError e(ErrorCode::RequiredField, QStringLiteral("insert klases: NOT NULL constraint failed: klases.klaseid"));
    EXPECT_EQ(shown(e), QStringLiteral("Neužpildytas laukas „klaseid“."));
    EXPECT_EQ(core::requiredFieldOf(e), QStringLiteral("klaseid"));
    // The error code decides, not the shape of the text: "a.b" looks like table.field, but a key
    // violation still yields an empty name.
    EXPECT_EQ(core::requiredFieldOf(DbError(ErrorCode::KeyViolation, QStringLiteral("a.b"))), QString());
}

// Adds nothing to its base but a type of its own, to show that a subclass gets the text of the
// class it derives from.
struct DerivedConvert : core::ConvertError {
    using core::ConvertError::ConvertError;
};

TEST_F(ErrorBox, RunTimeErrorsByClass) {
    const QString convert = QStringLiteral("Neteisingai įvedėte duomenis. Taisykite !!! ");
    EXPECT_EQ(shown(core::ConvertError("x")), convert);
    EXPECT_EQ(shown(DerivedConvert("x")), convert);
    // std::stoi throws this type for text that is no number, so it shares the wording of
    // ConvertError, as does the database error with the ConvertError code below.
    EXPECT_EQ(shown(std::invalid_argument("stoi")), convert);
    EXPECT_EQ(shown(DbError(ErrorCode::ConvertError, QStringLiteral("abc"))), convert);
    EXPECT_EQ(shown(core::DivByZeroError("x")), QStringLiteral("Sveikų skaičių dalyba iš nulio."));
    EXPECT_EQ(shown(core::ComponentError("x")), QStringLiteral("Komponentė yra klaidinga."));
    EXPECT_EQ(shown(core::InOutError("x")), QStringLiteral("MS DOS įvedimo-išvedimo klaida !"));
    // This class and std::overflow_error derive from std::runtime_error, so they must be
    // recognised before the general case, which would show their own "x" instead.
    EXPECT_EQ(shown(std::ios_base::failure("x")), QStringLiteral("MS DOS įvedimo-išvedimo klaida !"));
    EXPECT_EQ(shown(std::out_of_range("x")), QStringLiteral("Sveikas skaičius netelpa į ribas."));
    EXPECT_EQ(shown(std::overflow_error("x")),
              QStringLiteral("Operacijos su sveikais skaičiais rezultatas netelpa į ribas."));
    EXPECT_EQ(shown(std::bad_cast()), QStringLiteral("Neteisingas tipų sutapatinimas."));
    // The general case shows the exception's own text and closes it with a full stop, unless it
    // already ends in "." or, as in the last line, in ")".
    EXPECT_EQ(shown(std::runtime_error("Kita klaida")), QStringLiteral("Kita klaida."));
    EXPECT_EQ(shown(std::runtime_error("Baigta.")), QStringLiteral("Baigta."));
    EXPECT_EQ(shown(std::runtime_error("Kas (x)")), QStringLiteral("Kas (x)"));
}

// Running out of memory is said in Lithuanian, before the handler is in
// force too, and wherever an error's own text is shown; never the library's
// "std::bad_alloc".
TEST_F(ErrorBox, AnOutOfMemoryErrorIsSaidInLithuanian) {
    const QString said = QStringLiteral("Veiksmui atlikti nepakako atminties");
    EXPECT_EQ(shown(std::bad_alloc()), said + u'.');
    // Derives from std::bad_alloc and must get the same sentence, not its own what() text.
    EXPECT_EQ(shown(std::bad_array_new_length()), said + u'.');
    // The two text functions return the sentence without a full stop; only the shown message has
    // it.
    EXPECT_EQ(core::translatedExceptionText(std::bad_alloc()), said);
    EXPECT_EQ(core::exceptionOwnText(std::bad_alloc()), said);
    EXPECT_EQ(core::exceptionOwnText(DbError(ErrorCode::KeyViolation, QStringLiteral("Key violation"))),
              QStringLiteral("Key violation"));
    EXPECT_EQ(core::exceptionOwnText(std::runtime_error("Kita klaida")), QStringLiteral("Kita klaida"));
    core::setTranslatedExceptionHandler(false);
    EXPECT_EQ(shown(std::bad_alloc()), said + u'.');
}

TEST_F(ErrorBox, OwnTextBeforeTheHandlerIsInForce) {
    core::setTranslatedExceptionHandler(false);
    EXPECT_EQ(shown(DbError(ErrorCode::KeyViolation, QStringLiteral("Key violation"))),
              QStringLiteral("Key violation."));
}

}  // namespace
