/*
 * Connects the print calls of printforms/printing.h to Qt windows: installPrintingWindows() hands
 * over functions that print, preview or choose a form, with a canvas factory and a text measurer.
 * Printing and previewing both go through buildContainer(), which tells the user of a refusal and
 * returns null, so neither goes on with a refused document. The preview leaves through a
 * replaceable opener that takes over the container. The chooser goes back through PrintDocument()
 * and ShowPrintPreview(), and keeps only a pointer to the print source, which must outlive it.
 */
#include "printforms/ui/print_entries.h"

#include "core/messages.h"
#include "core/session_state.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "printforms/container.h"
#include "printforms/default_forms.h"
#include "printforms/registry.h"
#include "printforms/ui/print_job.h"
#include "printforms/ui/qt_canvas.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPrinter>
#include <QPushButton>
#include <QTreeWidget>

namespace printforms {

namespace {

// A function static exists on first use whatever the start-up order; it stays empty until
// SetPreviewOpener() fills it.
PreviewOpener &previewOpener() {
    static PreviewOpener opener;
    return opener;
}

// The type's container over the form, or nullptr after telling why not.
std::unique_ptr<Container> buildContainer(int type, int formNo, int count, const PrintSource *source) {
    if (!HasContainer(type)) {
        core::ShowErrorByCode(0, NotReadyText(type));
        return nullptr;
    }
    std::unique_ptr<Container> c = CreateContainer(type);
    c->Create(core::session().dataFolder, type, formNo, count, source);
    // Create() is what receives the form and the source, so the refusal is read after it; an empty
    // text means the container may be used.
    const QString refusal = c->refusal();
    if (!refusal.isEmpty()) {
        core::ShowErrorByCode(0, refusal);
        return nullptr;
    }
    return c;
}

// count goes into the container, copies to the printing of its pages. The container is captured by
// reference, which holds because PrintOnDefaultPrinter() runs the lambda before it returns.
bool printWithForm(int type, int formNo, int count, int copies, const PrintSource *source) {
    std::unique_ptr<Container> c = buildContainer(type, formNo, count, source);
    if (!c)
        return false;
    return PrintOnDefaultPrinter([&](QPrinter &printer) { return PrintAll(*c, printer, copies, 0); });
}

// Here copies is passed as the container's count. Ownership moves to the opener; with none set,
// the built container is dropped and nothing opens.
void previewWithForm(int type, int formNo, int copies, const PrintSource *source) {
    std::unique_ptr<Container> c = buildContainer(type, formNo, copies, source);
    if (c && previewOpener())
        previewOpener()(std::move(c));
}

void chooseForm(int type, int copies, const PrintSource *source) {
    PrintFormChooser chooser(type, copies, source);
    chooser.exec();
}

}  // namespace

void installPrintingWindows() {
    PrintingWindows w;
    w.printDocument = printWithForm;
    w.showPreview = previewWithForm;
    w.showFormList = chooseForm;
    w.painterCanvas = [](QPainter *painter, core::PageDescription *record, bool printer) -> std::unique_ptr<Canvas> {
        return std::make_unique<QtCanvas>(painter, record, printer);
    };
    // Measured with the same MakeFont() that QtCanvas draws with, so both work from one font.
    w.textBoxHeight = [](const ElementFont &font, int pixelSize, const QString &text) {
        return QFontMetrics(MakeFont(font, pixelSize)).boundingRect(text).height();
    };
    SetPrintingWindows(std::move(w));
}

void SetPreviewOpener(PreviewOpener opener) { previewOpener() = std::move(opener); }

PrintFormChooser::PrintFormChooser(int type, int copies, const PrintSource *source, QWidget *parent)
    : QDialog(parent), type_(type), copies_(copies), source_(source) {
    const DocumentTypeInfo *info = DocumentType(type);
    setWindowTitle(info ? info->caption : QString());
    list_ = new QTreeWidget(this);
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Pavadinimas")});
    list_->setRootIsDecorated(false);
    list_->header()->setStretchLastSection(true);
    // The Word exporter is a Windows program: the choice stays hidden.
    docFormat_ = new QCheckBox(QStringLiteral("DOC formatas"), this);
    docFormat_->setVisible(false);
    print_ = new QPushButton(QStringLiteral("Spausdinti"), this);
    preview_ = new QPushButton(QStringLiteral("Peržiūra"), this);
    auto *cancel = new QPushButton(QStringLiteral("Nutraukti"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(docFormat_);
    buttons->addStretch();
    buttons->addWidget(print_);
    buttons->addWidget(preview_);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    connect(print_, &QPushButton::clicked, this, [this] { printChosen(); });
    connect(preview_, &QPushButton::clicked, this, [this] { previewChosen(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { printChosen(); });

    const QString folder = core::session().dataFolder;
    // Without a data folder or the table the list stays empty, and printing or previewing then
    // does nothing and leaves the dialog open.
    if (!folder.isEmpty() && db::Folder::tableExists(folder, QStringLiteral("dokum1.db"))) {
        db::Query q(folder);
        q.prepare(QStringLiteral("SELECT Ataskaita, Pavadinimas FROM %1 WHERE Tipas = :t ORDER BY Ataskaita")
                      .arg(db::Folder::sqlName(folder, QStringLiteral("dokum1.db"))));
        q.bind(QStringLiteral("t"), type);
        q.exec();
        const int wanted = DefaultFormOf(type);
        for (; !q.eof(); q.next()) {
            auto *item = new QTreeWidgetItem(list_, {q.asString(QStringLiteral("Ataskaita")),
                                                     q.asString(QStringLiteral("Pavadinimas"))});
            if (q.asInteger(QStringLiteral("Ataskaita")) == wanted)
                list_->setCurrentItem(item);
        }
        // With forms 1, 3 and 5 and a default of 4 no row matched, so the cursor goes to form 1.
        if (!list_->currentItem() && list_->topLevelItemCount() > 0)
            list_->setCurrentItem(list_->topLevelItem(0));
    }
}

int PrintFormChooser::chosenForm() const {
    const QTreeWidgetItem *item = list_->currentItem();
    return item ? item->text(0).toInt() : 0;
}

// A failed copy ends the loop: of three copies with a failure on the second, the third is not
// tried.
void PrintFormChooser::printChosen() {
    if (list_->topLevelItemCount() == 0)
        return;
    // One print job per copy.
    for (int i = 0; i < copies_; ++i)
        if (!PrintDocument(type_, chosenForm(), 1, 1, source_))
            break;
    accept();
}

void PrintFormChooser::previewChosen() {
    if (list_->topLevelItemCount() == 0)
        return;
    ShowPrintPreview(type_, chosenForm(), copies_, source_);
    accept();
}

}  // namespace printforms
