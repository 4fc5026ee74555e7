// The one way the program writes a delimited text file (';', ',' or tab
// between fields, or fixed-width pieces): every field passes here, so that a
// name or purpose never splits a record or adds a field. In every field line
// ends, tabs and other control characters become blanks; a field holding the
// separator or the quote is quoted as the layout quotes (the quote doubled),
// or, where the layout has no quoting, its separator characters become
// blanks; a width is counted in the bytes written (a character the code page
// lacks is the one '?' it is written as, a UTF-8 character never cut in
// two). Ordinary data comes out as the layout always wrote it.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <utility>

namespace delimited {

enum class Encoding { Windows1257, Iso8859_13, Utf8 };

struct Layout {
    // Between fields; several characters, or none for records of
    // fixed-width pieces.
    QString separator = QStringLiteral(";");
    // The separator after a record's last field too.
    bool closingSeparator = true;
    // The quote the layout encloses a text in; none (a null character) for a
    // layout that never quotes.
    QChar quote;
    // A quoted field keeps its line ends, tabs and control characters (a
    // file only the program's own reader reads back, whose texts must come
    // back whole).
    bool lineBreaksInQuotes = false;
    QString lineEnd = QStringLiteral("\r\n");
    Encoding encoding = Encoding::Windows1257;
    // At most this many bytes in a line before its line end: a longer
    // record, its closing separator included, is cut (a file whose lines
    // are at most 255 characters); -1 for any length. Meant for a layout
    // that does not quote: a cut may fall inside a field.
    int lineWidth = -1;
};

// A ';' after every field, Windows-1257, CR LF: the layout of most of the
// program's CSV files.
Layout SemicolonLayout();
// The same, its lines at most 255 characters (the period CSV exports).
Layout ShortLineLayout();

enum class Align { Left, Right };

class Writer {
public:
    explicit Writer(const Layout &layout = SemicolonLayout());

    // A field of the record being written. width >= 0: at most that many
    // bytes, quotes included (a doubled quote is kept whole).
    Writer &field(const QString &text, int width = -1);
    // A field the layout always quotes (a plain field() where the layout
    // has no quote): `emptyQuoted` whether an empty text is written as two
    // quotes or as nothing.
    Writer &quoted(const QString &text, int width = -1, bool emptyQuoted = true);
    // A heading text the program built with the layout's separator as its
    // own cell breaks (a report's label such as "Klientas: Visi;"): each
    // piece between separators a field() of its own.
    Writer &cells(const QString &text);
    // A fixed-width piece, never quoted (the separator and the quote become
    // blanks): cut to width bytes, then filled with `fill` up to exactly
    // that width on the side away from `align`.
    Writer &padded(const QString &text, int width, Align align = Align::Left, QChar fill = QLatin1Char(' '));
    // Ends the record: the closing separator where the layout has one, then
    // the line end.
    void endRecord();
    // Ends the record without a closing separator (a heading line).
    void endLine();
    // Each text a field(), then endRecord() or endLine().
    void record(const QStringList &fields);
    void line(const QStringList &fields);

    const QByteArray &bytes() const { return out_; }
    // The bytes written so far, handed over (a long file written in pieces).
    QByteArray takeBytes() { return std::exchange(out_, QByteArray()); }
    // Records ended so far.
    qsizetype records() const { return records_; }

    // The field's text as written (separator and encoding aside): cleaned,
    // and quoted where it must be. For a value placed in a record that the
    // caller builds another way (a fixed-width piece); width as in field().
    QString fieldText(const QString &text, int width = -1) const;

private:
    void put(const QString &piece);
    void finish(bool closing);

    Layout layout_;
    QString record_;
    bool started_ = false;
    qsizetype records_ = 0;
    QByteArray out_;
};

// The text with line ends, tabs and other control characters as blanks: the
// cleaning of every field, for a writer of a line-based file that has no
// separator (a tagged bank file).
QString LineText(const QString &text);
// The number of the text's first characters whose bytes in the encoding
// fit in width.
qsizetype CharsWithinBytes(const QString &text, int width, Encoding encoding);
// The text in the encoding.
QByteArray Encoded(const QString &text, Encoding encoding);

}  // namespace delimited
