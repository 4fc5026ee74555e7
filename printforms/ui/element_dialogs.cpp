/*
 * Lets the user edit a text, line or picture element, or the page settings of a form, through
 * widgets that hold a working copy. A load call fills the widgets, the user changes them, and
 * apply writes them back. The Gerai and Atsisakyti buttons only close the dialog with a result, so
 * the edited object stays untouched until the caller runs apply. The element dialogs finish apply
 * with SetInto, once the new values are in place, while the page dialog checks its values first
 * and can refuse them.
 */
#include "printforms/ui/element_dialogs.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "core/widgets/data_controls.h"
#include "printforms/elements.h"
#include "printforms/layout_math.h"
#include "printforms/ui/picture_file.h"
#include "printforms/ui/qt_canvas.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace printforms {

namespace {

// Help topics of the dialogs.
constexpr int kTextHelp = 10810;
constexpr int kLineHelp = 10820;
constexpr int kPictureHelp = 10830;
constexpr int kPageHelp = 10840;

// Ends a dialog with the shared button row. The help number is captured by value because the click
// comes long after this call has returned; 10810, for example, asks for topic "Scribble10810".
void addDialogButtons(QDialog *d, QBoxLayout *layout, int helpContext) {
    auto *row = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("Gerai"), d);
    auto *cancel = new QPushButton(QStringLiteral("Atsisakyti"), d);
    auto *help = new QPushButton(QStringLiteral("Pagalba"), d);
    ok->setDefault(true);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(help);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, d, [helpContext] {
        // The help hook is optional; when none is set, the button does nothing.
        if (core::messageHooks().helpJump)
            core::messageHooks().helpJump(QStringLiteral("Scribble%1").arg(helpContext));
    });
}

// The button is made without a parent and gets one through its layout. The id is the value the
// dialogs later read with checkedId, so callers pass the number that is stored in the element.
QRadioButton *dialogRadio(QButtonGroup *group, QBoxLayout *layout, const QString &text, int id) {
    auto *r = new QRadioButton(text);
    group->addButton(r, id);
    layout->addWidget(r);
    return r;
}

// Turns a colour number with red in the lowest byte into the "#rrggbb" form a style sheet takes:
// 255 gives "#ff0000" and 16711680 gives "#0000ff". Negative numbers have no such bytes and become
// black.
QString windowsColorName(int color) {
    if (color < 0)
        return QStringLiteral("black");
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF).name();
}

}  // namespace

// ---------------------------------------------------------------- text

TextDialog::TextDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Išraiškos parametrai"));
    auto *layout = new QVBoxLayout(this);
    text_ = new QLineEdit(this);
    // The limit also holds for text set from code, so load shows at most the first 255 characters
    // of an element's text.
    text_->setMaxLength(255);
    layout->addWidget(text_);
    warning_ = new QLabel(
        QStringLiteral("Tekste neištrinkite fragmento [Psl], nes kitaip nebus spausdinamas puslapio numeris"), this);
    warning_->setWordWrap(true);
    layout->addWidget(warning_);
    auto *fontRow = new QHBoxLayout;
    fontLabel_ = new QLabel(this);
    auto *change = new QPushButton(QStringLiteral("Keisti"), this);
    fontRow->addWidget(fontLabel_, 1);
    fontRow->addWidget(change);
    layout->addLayout(fontRow);
    auto *alignBox = new QGroupBox(QStringLiteral("Lygiavimas"), this);
    auto *alignRow = new QHBoxLayout(alignBox);
    // The ids 0, 1 and 2 are the stored alignment values; load finds the button by them and apply
    // saves the checked one.
    align_ = new QButtonGroup(this);
    dialogRadio(align_, alignRow, QStringLiteral("Kairė"), 0);
    dialogRadio(align_, alignRow, QStringLiteral("Centras"), 1);
    dialogRadio(align_, alignRow, QStringLiteral("Dešinė"), 2);
    layout->addWidget(alignBox);
    coords_ = new core::TCoords(this);
    layout->addWidget(coords_);
    addDialogButtons(this, layout, kTextHelp);
    connect(change, &QPushButton::clicked, this, [this] { chooseFont(); });
}

// Makes the font the pending one and shows it in both the description and the edit field. The
// element itself gets it only in apply.
void TextDialog::setFont(const ElementFont &font) {
    font_ = font;
    fontLabel_->setText(FontDescription(font));
    fontLabel_->setStyleSheet(QStringLiteral("color: %1").arg(windowsColorName(font.color)));
    // Points are converted to pixels at 96 dots per inch, so 12 points become 16.
    text_->setFont(MakeFont(font, RoundHalf(font.size * 96.0 / 72.0)));
}

void TextDialog::chooseFont() {
    bool ok = false;
    QFont current = MakeFont(font_, RoundHalf(font_.size * 96.0 / 72.0));
    // The font dialog should open with the size in points, not the pixel size used for the
    // preview. Qt accepts only point sizes above zero, hence the lower bound of 1.
    current.setPointSize(qMax(1, font_.size));
    const QFont chosen = QFontDialog::getFont(&ok, current, this);
    if (!ok)
        return;
    // Starting from the pending font keeps what the font dialog does not return here, such as the
    // colour.
    ElementFont f = font_;
    f.name = chosen.family();
    // Qt reports -1 as the point size of a font that is sized in pixels; the previous size is then
    // kept.
    f.size = chosen.pointSize() > 0 ? chosen.pointSize() : font_.size;
    f.style = (chosen.bold() ? StyleBold : 0) | (chosen.italic() ? StyleItalic : 0) |
              (chosen.underline() ? StyleUnderline : 0) | (chosen.strikeOut() ? StyleStrikeOut : 0);
    setFont(f);
}

// Decides which parts of the element may be changed. Only literal texts and the page number have
// editable text, and that decision is remembered for apply, so load has to run first. A group
// shows its coordinates but does not let them be edited.
void TextDialog::load(const Element &e) {
    textEditable_ = e.kind == KindText && (e.sort == kLiteralText || e.sort == kPageNumberSlot);
    text_->setText(e.text);
    text_->setEnabled(textEditable_);
    warning_->setVisible(e.kind == KindText && e.sort == kPageNumberSlot);
    setFont(e.font);
    // An alignment outside 0 to 2 is brought to the nearer end, so 5 selects the right-hand
    // button.
    if (QAbstractButton *b = align_->button(qBound(0, e.alignment, 2)))
        b->setChecked(true);
    coords_->setValues(e.left, e.top, e.width, e.height);
    coords_->setEnabled(!e.isGroup());
}

// Writes back only what load left open: the text of other elements and the position of a group
// keep their old values. Font and alignment are written in every case.
void TextDialog::apply(Element &e) const {
    e.font = font_;
    // Has to follow the font copy, since the family name may have changed in chooseFont.
    e.font.charsetFromName();
    if (textEditable_)
        e.text = text_->text();
    if (!e.isGroup())
        coords_->getValues(&e.left, &e.top, &e.width, &e.height);
    // checkedId is -1 when no button is checked, which is stored as 0.
    e.alignment = qMax(0, align_->checkedId());
    e.SetInto();
}

// ---------------------------------------------------------------- line

LineDialog::LineDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Linijos koordinatės ir orientacija"));
    auto *layout = new QVBoxLayout(this);
    auto *widthRow = new QHBoxLayout;
    widthRow->addWidget(new QLabel(QStringLiteral("Storis taškais:"), this));
    width_ = new QSpinBox(this);
    // The spin box also limits values set by load, so a stored thickness of 0 shows as 1 and is
    // saved as 1.
    width_->setRange(1, 100);
    widthRow->addWidget(width_);
    widthRow->addStretch();
    layout->addLayout(widthRow);
    auto *box = new QGroupBox(QStringLiteral("Orientacija"), this);
    auto *rows = new QVBoxLayout(box);
    // Shape and position need separate groups, because buttons in one group exclude each other and
    // picking a position would otherwise clear the shape.
    shape_ = new QButtonGroup(this);
    horizontal_ = new QButtonGroup(this);
    vertical_ = new QButtonGroup(this);
    // Builds one row: the shape's button and, for the two straight lines, the position buttons
    // after it. The place of a name in the list becomes its id, so "pagal centrą" is alignment 1
    // in both rows.
    auto choice = [&](const QString &text, int shape, QButtonGroup *positions, const QStringList &names) {
        auto *row = new QHBoxLayout;
        dialogRadio(shape_, row, text, shape);
        if (positions)
            for (int i = 0; i < names.size(); ++i)
                dialogRadio(positions, row, names.at(i), i);
        row->addStretch();
        rows->addLayout(row);
    };
    choice(QStringLiteral("Horizontali"), LineHorizontal, horizontal_,
           {QStringLiteral("pagal viršų"), QStringLiteral("pagal centrą"), QStringLiteral("pagal apačią")});
    choice(QStringLiteral("Vertikali"), LineVertical, vertical_,
           {QStringLiteral("pagal kairę"), QStringLiteral("pagal centrą"), QStringLiteral("pagal dešinę")});
    choice(QStringLiteral("Iš viršaus į apačią, iš kairės į dešinę"), LineFalling, nullptr, {});
    choice(QStringLiteral("Iš viršaus į apačią, iš dešinės į kairę"), LineRising, nullptr, {});
    choice(QStringLiteral("Stačiakampis"), LineRectangle, nullptr, {});
    layout->addWidget(box);
    picture_ = new QLabel(this);
    picture_->setFixedSize(60, 40);
    layout->addWidget(picture_);
    coords_ = new core::TCoords(this);
    layout->addWidget(coords_);
    addDialogButtons(this, layout, kLineHelp);
    connect(shape_, &QButtonGroup::idClicked, this, [this] { shapeChanged(); });
}

// Gives the horizontal group for every shape but the vertical one, so the answer has meaning only
// for the two straight lines; apply asks for no others.
QButtonGroup *LineDialog::alignment(int shape) const {
    return shape == LineVertical ? vertical_ : horizontal_;
}

// Brings the rest of the dialog in line with the checked shape. Positions of the other rows are
// disabled but stay checked, so they are still there when the user returns to that shape.
void LineDialog::shapeChanged() {
    const int shape = shape_->checkedId();
    for (QAbstractButton *b : horizontal_->buttons())
        b->setEnabled(shape == LineHorizontal);
    for (QAbstractButton *b : vertical_->buttons())
        b->setEnabled(shape == LineVertical);
    // A small drawing of the choice.
    QPixmap pm(picture_->size());
    // A new pixmap has undefined contents until it is filled.
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2));
    // The 60 by 40 picture keeps a border of 6 on each side, leaving 48 by 28 for the drawing.
    const QRect r = pm.rect().adjusted(6, 6, -6, -6);
    switch (shape) {
    case LineHorizontal: p.drawLine(r.left(), r.center().y(), r.right(), r.center().y()); break;
    case LineVertical: p.drawLine(r.center().x(), r.top(), r.center().x(), r.bottom()); break;
    case LineFalling: p.drawLine(r.topLeft(), r.bottomRight()); break;
    case LineRising: p.drawLine(r.topRight(), r.bottomLeft()); break;
    default: p.drawRect(r); break;
    }
    // Painting must be finished before the label takes the pixmap.
    p.end();
    picture_->setPixmap(pm);
}

// A line has no text, so its font size field carries the thickness. An unknown shape number is
// limited to 0 to 4, as the alignment is to 0 to 2.
void LineDialog::load(const Element &e) {
    width_->setValue(e.font.size);
    if (QAbstractButton *b = shape_->button(qBound(0, e.sort, 4)))
        b->setChecked(true);
    // Both groups get the stored alignment, so a position is already chosen if the user changes
    // from a horizontal to a vertical line.
    for (QButtonGroup *g : {horizontal_, vertical_})
        if (QAbstractButton *b = g->button(qBound(0, e.alignment, 2)))
            b->setChecked(true);
    coords_->setValues(e.left, e.top, e.width, e.height);
    // Checking a button from code does not emit idClicked, so the enabled rows and the drawing
    // have to be updated here.
    shapeChanged();
}

void LineDialog::apply(Element &e) const {
    e.font.size = width_->value();
    coords_->getValues(&e.left, &e.top, &e.width, &e.height);
    e.sort = shape_->checkedId();
    // The diagonals and the rectangle have no position; they leave the element's old alignment as
    // it was.
    if (e.sort == LineHorizontal || e.sort == LineVertical)
        e.alignment = qMax(0, alignment(e.sort)->checkedId());
    e.SetInto();
}

// ---------------------------------------------------------------- picture

PictureDialog::PictureDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Paveikslo parametrai"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    path_ = new QLineEdit(this);
    // The path can change only through takePicture or load, so typed text never reaches the
    // element.
    path_->setReadOnly(true);
    auto *change = new QPushButton(QStringLiteral("Pakeisti"), this);
    row->addWidget(path_, 1);
    row->addWidget(change);
    layout->addLayout(row);
    preview_ = new QLabel(this);
    preview_->setFixedSize(120, 80);
    preview_->setScaledContents(true);
    layout->addWidget(preview_);
    mono_ = new QCheckBox(QStringLiteral("Monochrominis"), this);
    layout->addWidget(mono_);
    coords_ = new core::TCoords(this);
    layout->addWidget(coords_);
    addDialogButtons(this, layout, kPictureHelp);
    connect(change, &QPushButton::clicked, this, [this] {
        // The file dialog opens in the folder of the current picture and returns an empty path
        // when it is cancelled.
        const QString path = QFileDialog::getOpenFileName(
            this, QString(), QFileInfo(path_->text()).absolutePath(),
            QStringLiteral("All (*.bmp *.ico *.emf *.wmf);;Bitmaps (*.bmp);;Icons (*.ico);;"
                           "Enhanced Metafiles (*.emf);;Metafiles (*.wmf);;JPEG (*.jpg)"));
        if (!path.isEmpty())
            takePicture(path);
    });
}

// Accepts a file only after it has been read as an image. On false the path, preview and
// coordinates are unchanged; a missing file is refused silently, an unreadable one with a message.
bool PictureDialog::takePicture(const QString &path) {
    if (!QFileInfo::exists(path))
        return false;
    const QImage image = ReadPictureFile(path);
    if (image.isNull()) {
        core::prompter().message(core::MessageKind::Error, QStringLiteral("Klaida"),
                                 QStringLiteral("Negaliu atidaryti failo."));
        return false;
    }
    path_->setText(path);
    preview_->setPixmap(QPixmap::fromImage(image));
    // Keeps the corner and takes the size from the image: a 200 by 100 picture chosen for an
    // element at 10, 20 gives 10, 20, 200, 100.
    int left = 0, top = 0, w = 0, h = 0;
    coords_->getValues(&left, &top, &w, &h);
    coords_->setValues(left, top, image.width(), image.height());
    return true;
}

// Unlike takePicture, this keeps the stored width and height, and a file that yields no image just
// leaves the preview blank.
void PictureDialog::load(const Element &e) {
    path_->setText(e.text);
    mono_->setChecked(e.sort == 0);
    coords_->setValues(e.left, e.top, e.width, e.height);
    preview_->setPixmap(QPixmap::fromImage(ReadPictureFile(e.text)));
}

void PictureDialog::apply(Element &e) const {
    e.text = path_->text();
    coords_->getValues(&e.left, &e.top, &e.width, &e.height);
    // For pictures the sort field holds the colour mode: 0 is monochrome, and anything else is
    // saved as 1.
    e.sort = mono_->isChecked() ? 0 : 1;
    e.SetInto();
}

// ---------------------------------------------------------------- page

PageDialog::PageDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Parametrai"));
    auto *layout = new QVBoxLayout(this);
    auto *marginsBox = new QGroupBox(QStringLiteral(" Lapo kraštai, mm "), this);
    auto *marginsForm = new QFormLayout(marginsBox);
    // The order top, right, bottom, left fixes the indexes of margins_; load, settings and apply
    // all count on it.
    const QString names[4] = {QStringLiteral("Viršutinis"), QStringLiteral("Dešinysis"), QStringLiteral("Apatinis"),
                              QStringLiteral("Kairysis")};
    for (int i = 0; i < 4; ++i) {
        margins_[i] = new QSpinBox(marginsBox);
        margins_[i]->setRange(0, 2000);
        marginsForm->addRow(names[i], margins_[i]);
    }
    layout->addWidget(marginsBox);
    auto *sizeBox = new QGroupBox(QStringLiteral(" Lapo matmenys, mm "), this);
    auto *sizeForm = new QFormLayout(sizeBox);
    width_ = new QSpinBox(sizeBox);
    height_ = new QSpinBox(sizeBox);
    width_->setRange(1, 2000);
    height_->setRange(1, 2000);
    sizeForm->addRow(QStringLiteral("Plotis"), width_);
    sizeForm->addRow(QStringLiteral("Aukštis"), height_);
    paper_ = new QComboBox(sizeBox);
    // The position of an entry is the stored paper size number, and load treats the last entry as
    // the custom size. New sizes must keep both rules.
    paper_->addItems({QStringLiteral("A4 (210x297 mm)"), QStringLiteral("A5 (149x210 mm)"),
                      QStringLiteral("A6 (105x149 mm)"), QStringLiteral("B5 (182x257 mm)"),
                      QStringLiteral("Specialus")});
    // The paper size is only displayed here; its index goes back to the form unchanged.
    paper_->setEnabled(false);
    sizeForm->addRow(QStringLiteral("Lapo dydis:"), paper_);
    layout->addWidget(sizeBox);
    auto *orientationBox = new QGroupBox(QStringLiteral(" Lapo orientacija "), this);
    auto *orientationRow = new QHBoxLayout(orientationBox);
    portrait_ = new QRadioButton(QStringLiteral("Vertikali"), orientationBox);
    landscape_ = new QRadioButton(QStringLiteral("Horizontali"), orientationBox);
    orientationRow->addWidget(portrait_);
    orientationRow->addWidget(landscape_);
    layout->addWidget(orientationBox);
    auto *copiesRow = new QHBoxLayout;
    copiesLabel_ = new QLabel(QStringLiteral("Kopijų puslapyje:"), this);
    copies_ = new QSpinBox(this);
    copies_->setRange(1, 99);
    copiesRow->addWidget(copiesLabel_);
    copiesRow->addWidget(copies_);
    copiesRow->addStretch();
    layout->addLayout(copiesRow);
    newPage_ = new QCheckBox(QStringLiteral("Įrašą pradėti naujame puslapyje"), this);
    layout->addWidget(newPage_);
    addDialogButtons(this, layout, kPageHelp);
    // clicked comes from the user alone, so checking these buttons from code does not swap the
    // sizes.
    connect(portrait_, &QRadioButton::clicked, this, [this] { orientationChosen(); });
    connect(landscape_, &QRadioButton::clicked, this, [this] { orientationChosen(); });
    connect(width_, &QSpinBox::valueChanged, this, [this] {
        // The focus test limits this to changes made while the user is in the width field; a swap
        // started from the orientation buttons should not switch them again. A width of 300 over a
        // height of 200 selects landscape, equal sides select portrait.
        if (width_->hasFocus())
            (width_->value() > height_->value() ? landscape_ : portrait_)->setChecked(true);
    });
}

// Swaps width and height only when they disagree with the chosen orientation. With 210 by 297,
// choosing landscape gives 297 by 210, and clicking it again changes nothing. This works for fixed
// paper sizes too, since disabled fields still accept values from code.
void PageDialog::orientationChosen() {
    const bool wide = width_->value() > height_->value();
    if (wide != landscape_->isChecked()) {
        const int w = width_->value();
        width_->setValue(height_->value());
        height_->setValue(w);
    }
}

void PageDialog::load(const Form &form) {
    const PageSettingsMm s = PageSettingsOf(form);
    const int values[4] = {s.top, s.right, s.bottom, s.left};
    for (int i = 0; i < 4; ++i)
        margins_[i]->setValue(values[i]);
    // The sizes are set before the orientation button, so the stored orientation has the last
    // word.
    width_->setValue(s.width);
    height_->setValue(s.height);
    paper_->setCurrentIndex(s.paperSize);
    // Only the custom size, the last entry, lets the user type a width and height.
    const bool custom = s.paperSize == paper_->count() - 1;
    width_->setEnabled(custom);
    height_->setEnabled(custom);
    (s.landscape ? landscape_ : portrait_)->setChecked(true);
    // Copies per page are offered for static documents only. The value is loaded even when hidden,
    // because settings reads it for every form.
    const bool isStatic = form.documentClass == DocumentClass::Static;
    copiesLabel_->setVisible(isStatic);
    copies_->setVisible(isStatic);
    copies_->setValue(s.copiesPerPage);
    newPage_->setChecked(s.newPagePerRecord);
}

// Collects the widgets' values without judging them; apply does the checking.
PageSettingsMm PageDialog::settings() const {
    PageSettingsMm s;
    s.top = margins_[0]->value();
    s.right = margins_[1]->value();
    s.bottom = margins_[2]->value();
    s.left = margins_[3]->value();
    s.width = width_->value();
    s.height = height_->value();
    s.paperSize = paper_->currentIndex();
    s.landscape = landscape_->isChecked();
    s.copiesPerPage = copies_->value();
    s.newPagePerRecord = newPage_->isChecked();
    return s;
}

// Returns false and leaves the form untouched when the check fails, so the caller has to look at
// the result. Code 1 puts the focus on the top margin and code 2 on the right one; any other code
// lets the settings through.
bool PageDialog::apply(Form &form) {
    const PageSettingsMm s = settings();
    switch (CheckPageSettings(s)) {
    case 1:
        margins_[0]->setFocus();
        QApplication::beep();
        return false;
    case 2:
        margins_[1]->setFocus();
        QApplication::beep();
        return false;
    default: break;
    }
    ApplyPageSettings(form, s);
    return true;
}

}  // namespace printforms
