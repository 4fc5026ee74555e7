/*
 * Builds a text list of goods for another program, shows it for trimming and writes it to a file
 * the user names. One window class serves both targets, and the two small subclasses only fix the
 * target, the source and the titles. The lines are held twice, as bytes for the file and as text
 * in the list box, and each method that changes one changes the other at the same index. The usual
 * order is to choose a separator, build, remove unwanted lines and save. The code bounds, folder
 * and lines last as long as the window.
 */
#include "exchange/ui/goods_list_export_windows.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "exchange/exports/goods_list_export.h"
#include "platform/text/cp1257.h"
#include "stock/open_requests.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace exchange {

namespace {

QPushButton *goodsButton(QWidget *parent, const char *name, const char *text) {
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(true);
    return b;
}

}  // namespace

// The target flag changes the list of separators here and the kind of list built later; the rest
// of the layout is shared. Nothing is built on opening, and the file name starts as PRE_LIK.TXT.
GoodsListExportWindow::GoodsListExportWindow(bool astera, int source, QObject *report, QMdiArea *area, QWidget *parent)
    : QWidget(parent), astera_(astera), source_(source), report_(report), area_(area) {
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };
    grid->addWidget(new QLabel(QStringLiteral("PrKodas nuo"), this), 0, 0);
    Edit1 = edit("Edit1");
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("PrKodas iki"), this), 0, 2);
    Edit2 = edit("Edit2");
    grid->addWidget(Edit2, 0, 3);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Entry 0 is a prompt and no separator. The bare index is passed to BuildGoodsList, so the
    // order of the entries carries meaning and differs by target: index 1 is a semicolon for
    // Astera but a comma for Empirija, while index 2 is TAB for both.
    ComboBox1->addItem(QStringLiteral("-- Pasirinkite būdą ---"));
    if (astera)
        ComboBox1->addItems({QStringLiteral("Atskirti kablliataškiais"), QStringLiteral("Atskirti <TAB> simboliais")});
    else
        ComboBox1->addItems({QStringLiteral("Atskirti kableliais"), QStringLiteral("Atskirti <TAB> simboliais"),
                             QStringLiteral("Atskirti kabliataškiu ;")});
    grid->addWidget(ComboBox1, 1, 0, 1, 4);
    Button3 = goodsButton(this, "Button3", "Perkelti duomenis");
    grid->addWidget(Button3, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Failo pavadinimas"), this), 3, 0);
    EditFailas = edit("EditFailas");
    EditFailas->setText(QStringLiteral("PRE_LIK.TXT"));
    grid->addWidget(EditFailas, 3, 1, 1, 2);
    BitBtn11 = goodsButton(this, "BitBtn11", "Pasirinkti failą");
    grid->addWidget(BitBtn11, 3, 3);
    LabelAktyvus = new QLabel(this);
    LabelAktyvus->setObjectName(QStringLiteral("LabelAktyvus"));
    LabelAktyvus->setText(QStringLiteral("Aktyvus katalogas: ") +
                          QDir::toNativeSeparators(core::session().dataFolder).toUpper());
    v->addWidget(LabelAktyvus);
    LabelKatalogas = new QLabel(this);
    LabelKatalogas->setObjectName(QStringLiteral("LabelKatalogas"));
    v->addWidget(LabelKatalogas);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    v->addWidget(ListBox1, 1);
    auto *buttons = new QHBoxLayout;
    BitBtn10 = goodsButton(this, "BitBtn10", "Išsaugoti pakeitimus");
    BitBtn9 = goodsButton(this, "BitBtn9", "Pašalinti įrašą");
    Button2 = goodsButton(this, "Button2", "Ištrinti įrašus");
    Button1 = goodsButton(this, "Button1", "Baigti");
    for (QPushButton *b : {BitBtn10, BitBtn9, Button2, Button1}) buttons->addWidget(b);
    v->addLayout(buttons);
    // The work folder at first: the files go where the user chooses, never
    // into the data or program folder.
    folder_ = core::session().workFolder;
    showFolder();
    // A replaceable function, so the dialog can be answered without a user. It returns an empty
    // string when cancelled, and the dialog does not ask about overwriting an existing file.
    chooseFile = [this](const QString &folder, const QString &fileName) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Bylos pasirinkimas"), QDir(folder).filePath(fileName),
                                            QStringLiteral("DBF bylos (*.dbf);;Visi failai (*.*)"),
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    };
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(BitBtn11, &QPushButton::clicked, this, [this] { BitBtn11Click(); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { BitBtn10Click(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { core::closeWithFrame(this); });
    resize(560, 460);
}

GoodsListExportWindow::~GoodsListExportWindow() = default;

// All three edits have the filter installed, but only Enter in the lower bound is handled: it
// moves to the upper bound and is consumed. Other events pass on.
bool GoodsListExportWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == Edit1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit2->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void GoodsListExportWindow::showFolder() {
    LabelKatalogas->setText(QDir::toNativeSeparators(folder_) + QStringLiteral(" kataloge."));
}

// Finds the report whose rows are to be exported. The one given on opening wins as long as it
// still offers this source; otherwise the area's windows are searched. A null result is normal and
// makes Button3Click build without report rows.
QObject *GoodsListExportWindow::findReport() const {
    const auto offers = [this](QObject *o) {
        const auto *s = dynamic_cast<const stock::GoodsExportSource *>(o);
        return s && s->goodsExportSource() == source_;
    };
    if (report_ && offers(report_)) return report_;
    if (!area_) return nullptr;
    // The last active report window of the source.
    const QList<QMdiSubWindow *> windows = area_->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The activation order lists the most recently used window last, hence the reverse walk.
    // Subwindows without an inner widget are skipped.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if ((*it)->widget() && offers((*it)->widget())) return (*it)->widget();
    return nullptr;
}

// The bounds are worked out in local copies and stored only when both are good. With 100 and 500
// kept, typing 200 and then x reports the x and leaves 100 and 500 in place. Once stored, they
// stay even if the build that follows is refused.
void GoodsListExportWindow::Button3Click() {
    // A bound typed is converted, an empty edit keeps the bound it had.
    qint64 from = codeFrom_, to = codeTo_;
    for (auto [edit, bound] : {std::pair{Edit1, &from}, std::pair{Edit2, &to}}) {
        const QString typed = edit->text().trimmed();
        if (typed.isEmpty()) continue;
        bool ok = false;
        // The bounds are 64-bit but the text is read as an int, so 3000000000 is reported as a
        // conversion error just like letters are.
        const int value = typed.toInt(&ok);
        if (!ok) {
            core::HandleApplicationError(core::ConvertError(typed.toStdString()));
            return;
        }
        *bound = value;
    }
    codeFrom_ = from;
    codeTo_ = to;
    QObject *report = findReport();
    std::optional<stock::GoodsExportRows> rows;
    // The cast needs no null check, since findReport returns only objects that passed the same
    // cast. Without a report the optional stays empty and the builder gets a null pointer.
    if (report) rows = dynamic_cast<const stock::GoodsExportSource *>(report)->goodsExportRows();
    GoodsListBuild b;
    try {
        b = BuildGoodsList(astera_ ? GoodsListKind::Astera : GoodsListKind::Empirija, source_, ComboBox1->currentIndex(),
                           rows ? &*rows : nullptr, codeFrom_, codeTo_);
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return;
    }
    // A refusal is an expected answer, not an exception, and leaves the list as it was. When the
    // separator was not chosen, the focus goes to the box that needs it.
    if (!b.refusal.isEmpty()) {
        core::ShowErrorByCode(0, b.refusal);
        if (b.modeMissing) ComboBox1->setFocus();
        return;
    }
    // Appended to what the list holds: a second run without clearing doubles it.
    for (const QByteArray &line : b.lines) {
        // The original bytes are kept for writing; only the list box gets the text decoded from
        // code page 1257. Both are appended in the same pass, so a row number in the box is also
        // the index in lines_.
        lines_ << line;
        ListBox1->addItem(text::fromCp1257(line));
    }
    core::ShowErrorByCode(0, QStringLiteral("Prekių sąrašas paruoštas eksportavimui."));
}

// The chosen path is split into folder and name, because saving takes them separately and the name
// can still be edited by hand. A cancelled dialog changes neither.
void GoodsListExportWindow::BitBtn11Click() {
    const QString chosen = chooseFile ? chooseFile(folder_, EditFailas->text()) : QString();
    if (chosen.isEmpty()) return;
    const QFileInfo info(chosen);
    folder_ = info.absolutePath();
    EditFailas->setText(info.fileName());
    showFolder();
}

// A failure comes back either as a message code or as a ready text, and the code is looked at
// first. Both ways out leave lastFile_ naming the previous successful file. The list is not
// cleared after saving, so it can be written again under another name.
void GoodsListExportWindow::BitBtn10Click() {
    const GoodsListWritten w = WriteGoodsList(folder_, EditFailas->text(), lines_, core::session().dataFolder);
    if (w.errorCode) {
        core::ShowErrorByCode(w.errorCode);
        return;
    }
    if (!w.error.isEmpty()) {
        core::ShowErrorByCode(0, w.error);
        return;
    }
    lastFile_ = w.file;
}

void GoodsListExportWindow::BitBtn9Click() {
    const int row = ListBox1->currentRow();
    // With no current row the box gives -1, and nothing is asked or removed.
    if (row < 0 || row >= lines_.size()) return;
    const QString text = QStringLiteral("Norite pašalinti ") + QString::number(row + 1) + QStringLiteral("-ąją eilutę:\n") +
                         ListBox1->item(row)->text();
    if (core::prompter().ask(core::catalogueCaption(), text) != core::Answer::Yes) return;
    lines_.removeAt(row);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete ListBox1->takeItem(row);
}

// Clears both copies without asking. The code bounds are kept, so empty edits still use the
// earlier ones on the next build.
void GoodsListExportWindow::Button2Click() {
    lines_.clear();
    ListBox1->clear();
}

TfrmEmpirijaDOS::TfrmEmpirijaDOS(QObject *report, QMdiArea *area, QWidget *parent)
    : GoodsListExportWindow(false, 1, report, area, parent) {
    setObjectName(QStringLiteral("frmEmpirijaDOS"));
    setWindowTitle(QStringLiteral("Prekių eksportas į \"Empirija IMIbank (DOS)\" programą"));
}

TfrmAsteraSamatos::TfrmAsteraSamatos(int source, QObject *report, QMdiArea *area, QWidget *parent)
    : GoodsListExportWindow(true, source, report, area, parent) {
    setObjectName(QStringLiteral("frmAsteraSamatos"));
    setWindowTitle(QStringLiteral("Prekių eksportas į UAB \"Astera\" SĄMATOS programą"));
}

void registerGoodsListExportWindows(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(stock::kEmpirijaExportClass), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // Opened without a payload, the request falls back to a default one,
                              // and the source is 1 in either case because the subclass fixes it.
                              const stock::GoodsExportRequest p = r.payloadOr<stock::GoodsExportRequest>();
                              QWidget *w = new TfrmEmpirijaDOS(p.report, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QString::fromLatin1(stock::kAsteraExportClass), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // A payload, when there is one, decides both source and report.
                              // Without it any mode text other than 2 gives source 1, and the null
                              // report leaves the search to the open windows.
                              const auto *p = r.payloadAs<stock::GoodsExportRequest>();
                              // From the hub the mode text gives the source (item 5: 1, item 6: 2).
                              const int source = p ? p->source : (r.OpenModeText == QLatin1String("2") ? 2 : 1);
                              QWidget *w = new TfrmAsteraSamatos(source, p ? p->report.data() : nullptr, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace exchange
