/*
 * Copies forms between databases and exports them to a folder, through two modal dialogs. In the
 * import, the module and type boxes choose what the source grid reads from the source folder;
 * selected rows are gathered in list_, and nothing is copied until the whole list is imported into
 * the data folder. list_ is the truth and the right-hand grid only its picture, so a change to the
 * list has to be followed by showList. The export asks for a folder and closes once the export
 * succeeds.
 */
#include "printforms/ui/form_transfer.h"

#include "printforms/registry.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace printforms {

TPoFDokImport::TPoFDokImport(const QString &sourceFolder, const QString &dataFolder, int moduleIndex,
                             QWidget *parent)
    : QDialog(parent), sourceFolder_(sourceFolder), dataFolder_(dataFolder) {
    setWindowTitle(QStringLiteral("Dokumentų formų importas"));
    modules_ = new QComboBox(this);
    modules_->addItems(FormListModules());
    types_ = new QComboBox(this);
    source_ = new QTreeWidget(this);
    source_->setHeaderLabels({QStringLiteral("Kodas"), QStringLiteral("Formos pavadinimas")});
    source_->setRootIsDecorated(false);
    // Several rows can be selected at once; insertSelected takes them all in one step.
    source_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listed_ = new QTreeWidget(this);
    listed_->setHeaderLabels({QStringLiteral("      Modulis"), QStringLiteral("       Dokumento tipas"),
                              QStringLiteral("  Dokumento formos pavadinimas")});
    listed_->setRootIsDecorated(false);
    auto *insert = new QPushButton(QStringLiteral("Įterpti >>"), this);
    auto *clear = new QPushButton(QStringLiteral("Išvalyti"), this);
    import_ = new QPushButton(QStringLiteral("Importuoti"), this);
    // The list starts empty; showList turns the button on and off from then on.
    import_->setEnabled(false);
    auto *cancel = new QPushButton(QStringLiteral("Nutraukti"), this);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Iš bazės: ") + sourceFolder, this));
    left->addWidget(modules_);
    left->addWidget(types_);
    left->addWidget(source_, 1);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(insert);
    middle->addWidget(clear);
    middle->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(import_);
    buttons->addWidget(cancel);
    auto *right = new QVBoxLayout;
    right->addWidget(listed_, 1);
    right->addLayout(buttons);
    auto *lay = new QHBoxLayout(this);
    lay->addLayout(left, 2);
    lay->addLayout(middle);
    lay->addLayout(right, 3);

    connect(modules_, &QComboBox::currentIndexChanged, this, [this](int i) { chooseModule(i); });
    connect(types_, &QComboBox::currentIndexChanged, this, [this](int i) { chooseType(i); });
    connect(insert, &QPushButton::clicked, this, [this] { insertSelected(); });
    connect(source_, &QTreeWidget::itemDoubleClicked, this, [this] { insertSelected(); });
    connect(clear, &QPushButton::clicked, this, [this] { clearList(); });
    connect(import_, &QPushButton::clicked, this, [this] { importListed(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // An index out of range becomes 0. The box already stands at 0 after filling, and setting the
    // same index emits no signal, so the types are then loaded directly.
    const int m = moduleIndex < 0 || moduleIndex > kAllModules ? 0 : moduleIndex;
    if (modules_->currentIndex() == m)
        chooseModule(m);
    else
        modules_->setCurrentIndex(m);
}

void TPoFDokImport::chooseModule(int index) {
    // Blocks the type box until the method returns, so neither filling it nor setting its index
    // calls chooseType. The one call at the end reads the source folder once, with typeNumbers_
    // and the box in step.
    const QSignalBlocker block(types_);
    types_->clear();
    typeNumbers_ = TypesOfModule(index);
    for (int t : typeNumbers_)
        types_->addItem(DocumentType(t)->caption);
    types_->setCurrentIndex(typeNumbers_.isEmpty() ? -1 : 0);
    chooseType(types_->currentIndex());
}

void TPoFDokImport::chooseType(int listIndex) {
    // Cleared before the check, so a module without types, index -1, leaves an empty grid instead
    // of the forms of the type before.
    source_->clear();
    if (listIndex < 0 || listIndex >= typeNumbers_.size())
        return;
    for (const FormHeader &h : FormsOfType(sourceFolder_, typeNumbers_.at(listIndex))) {
        auto *item = new QTreeWidgetItem(source_, {QString::number(h.number), h.name});
        // The number is kept as data beside its text; insertSelected reads it back from here.
        item->setData(0, Qt::UserRole, h.number);
    }
    if (source_->topLevelItemCount() > 0)
        source_->setCurrentItem(source_->topLevelItem(0));
}

// Adds forms to the list only; the data folder is untouched. The type box still shows the type the
// rows were read for, so its number goes with them.
void TPoFDokImport::insertSelected() {
    const int i = types_->currentIndex();
    if (source_->topLevelItemCount() == 0 || i < 0 || i >= typeNumbers_.size())
        return;
    QList<FormHeader> chosen;
    // In the grid's order, whatever the order of selecting.
    for (int r = 0; r < source_->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *item = source_->topLevelItem(r);
        if (item->isSelected())
            chosen << FormHeader{item->data(0, Qt::UserRole).toInt(), item->text(1)};
    }
    // The right-hand grid is redrawn only when Add reports true.
    if (list_.Add(typeNumbers_.at(i), chosen))
        showList();
}

void TPoFDokImport::showList() {
    listed_->clear();
    for (const ImportEntry &e : list_.entries())
        new QTreeWidgetItem(listed_, {e.module, e.typeCaption, e.formName});
    import_->setEnabled(list_.count() > 0);
}

void TPoFDokImport::clearList() {
    list_.clear();
    showList();
}

// After a successful import the list is emptied and the window stays open for another choice, so
// the same forms are not imported twice by a second click. Otherwise the list is kept and can be
// tried again.
void TPoFDokImport::importListed() {
    if (ImportForms(list_, sourceFolder_, dataFolder_))
        clearList();
}

TPoFDokEksport::TPoFDokEksport(const QString &dataFolder, QWidget *parent)
    : QDialog(parent), dataFolder_(dataFolder) {
    setWindowTitle(QStringLiteral("Dokumentų eksportas"));
    folder_ = new QLineEdit(this);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    auto *ok = new QPushButton(QStringLiteral("Eksportuoti"), this);
    auto *cancel = new QPushButton(QStringLiteral("Nutraukti"), this);
    auto *row = new QHBoxLayout;
    row->addWidget(folder_, 1);
    row->addWidget(browse);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Eksportuoti visus dokumentus į katalogą:"), this));
    lay->addLayout(row);
    lay->addLayout(buttons);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString d = QFileDialog::getExistingDirectory(this, windowTitle(), folder_->text());
        // A cancelled folder dialog returns an empty string, which must not wipe out a folder
        // already typed.
        if (!d.isEmpty())
            folder_->setText(d);
    });
    connect(ok, &QPushButton::clicked, this, [this] { exportToChosen(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The check comes first, so a refused export opens no window. The dialog lives on the stack until
// exec returns.
void TPoFDokEksport::run(const QString &dataFolder, QWidget *parent) {
    if (!CanExportForms(dataFolder))
        return;
    TPoFDokEksport dlg(dataFolder, parent);
    dlg.exec();
}

// Spaces around the path are dropped, and a blank path does nothing. If the export does not
// succeed the window stays open with the folder still in the edit, ready to be changed.
void TPoFDokEksport::exportToChosen() {
    const QString target = folder_->text().trimmed();
    if (target.isEmpty())
        return;
    if (ExportForms(dataFolder_, target))
        accept();
}

}  // namespace printforms
