/*
 * Shows the forms of one document type and starts the work on them. Choosing a module fills the
 * type box, and choosing a type loads its default form number and re-reads the grid from the data
 * folder. The type box and typeNumbers_ run in parallel, so a type is found by its position in the
 * box. While filling_ is set, the type box does not reload the grid and the spin box stores no
 * default. The designer is reached through an opener shared by the lists.
 */
#include "printforms/ui/form_list.h"

#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "platform/db/folder.h"
#include "printforms/default_forms.h"
#include "printforms/form_lists.h"
#include "printforms/registry.h"
#include "printforms/ui/form_transfer.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace printforms {

namespace {

// Built on first use. Until an opener is set this is an empty function, which openDesigner tests
// before the call.
FormDesignerOpener &designerOpener() {
    static FormDesignerOpener opener;
    return opener;
}

}  // namespace

void SetFormDesignerOpener(FormDesignerOpener opener) { designerOpener() = std::move(opener); }

TPoFList::TPoFList(const QString &dataFolder, int moduleIndex, QWidget *parent)
    : QWidget(parent), folder_(dataFolder) {
    setWindowTitle(QStringLiteral("Dokumentų formos"));
    modules_ = new QComboBox(this);
    modules_->addItems(FormListModules());
    types_ = new QComboBox(this);
    default_ = new QSpinBox(this);
    default_->setRange(0, 32767);
    grid_ = new QTreeWidget(this);
    grid_->setHeaderLabels({QStringLiteral("Kodas"), QStringLiteral("Formos pavadinimas")});
    grid_->setRootIsDecorated(false);
    import_ = new QPushButton(QStringLiteral("Importuoti..."), this);
    export_ = new QPushButton(QStringLiteral("Eksportuoti..."), this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Modulis"), this));
    top->addWidget(modules_);
    top->addWidget(new QLabel(QStringLiteral("Dokumentas"), this));
    top->addWidget(types_, 1);
    top->addWidget(new QLabel(QStringLiteral("Pagrindinė forma"), this));
    top->addWidget(default_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(import_);
    buttons->addWidget(export_);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(grid_, 1);
    lay->addLayout(buttons);

    connect(modules_, &QComboBox::currentIndexChanged, this, [this](int i) { chooseModule(i); });
    connect(types_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_)
            chooseType(i);
    });
    // A number put in by chooseType must not be stored back, hence filling_. The range test also
    // turns away the -9999 that stands for no type.
    connect(default_, &QSpinBox::valueChanged, this, [this](int v) {
        const int t = chosenType();
        if (!filling_ && t >= 1 && t <= kTypeCount)
            SetDefaultForm(t, v);
    });
    connect(grid_, &QTreeWidget::itemDoubleClicked, this, [this] { recordOk(); });
    connect(import_, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, QStringLiteral("Pasirinkite duomenų bazę arba dokum1.db failą"), QString(),
            QStringLiteral("Duomenų bazė arba dokum1.db failas (*.pdb dokum1.db %1)")
                .arg(db::Folder::catalogFileName()));
        if (!file.isEmpty())
            importFrom(file);
    });
    connect(export_, &QPushButton::clicked, this, [this] { exportForms(); });

    // kAllModules is itself a valid index; anything outside the range becomes 0. Setting the index
    // a box already has emits no signal, so that case loads the types by a direct call.
    const int m = moduleIndex < 0 || moduleIndex > kAllModules ? 0 : moduleIndex;
    if (modules_->currentIndex() == m)
        chooseModule(m);
    else
        modules_->setCurrentIndex(m);
}

void TPoFList::chooseModule(int index) {
    // The first item added to an empty box already changes its index, which would load the grid
    // too early. filling_ holds that back, and the call at the end loads it once, also for a
    // module without types.
    filling_ = true;
    types_->clear();
    typeNumbers_ = TypesOfModule(index);
    for (int t : typeNumbers_)
        types_->addItem(DocumentType(t)->caption);
    filling_ = false;
    if (!typeNumbers_.isEmpty())
        types_->setCurrentIndex(0);
    chooseType(types_->currentIndex());
}

// The argument is not used: the type is read from the box. A negative default is shown as 0, the
// lowest value of the spin box.
void TPoFList::chooseType(int) {
    filling_ = true;
    default_->setValue(qMax(0, DefaultFormOf(chosenType())));
    filling_ = false;
    reload();
}

int TPoFList::chosenType() const {
    const int i = types_->currentIndex();
    return i >= 0 && i < typeNumbers_.size() ? typeNumbers_.at(i) : -9999;
}

void TPoFList::reload() {
    // Taken before the clear, which loses the cursor. If the number is no longer listed the first
    // row is chosen: with 7 deleted from 3, 7, 9 the cursor goes to 3.
    const int keep = currentForm();
    grid_->clear();
    for (const FormHeader &h : FormsOfType(folder_, chosenType())) {
        auto *item = new QTreeWidgetItem(grid_, {QString::number(h.number), h.name});
        item->setData(0, Qt::UserRole, h.number);
        if (h.number == keep)
            grid_->setCurrentItem(item);
    }
    if (!grid_->currentItem() && grid_->topLevelItemCount() > 0)
        grid_->setCurrentItem(grid_->topLevelItem(0));
}

int TPoFList::currentForm() const {
    const QTreeWidgetItem *item = grid_->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// A new form needs only a type, so it can be started from an empty grid, with 0 passed as the
// form. The other requests need a form under the cursor.
void TPoFList::openDesigner(DesignRequest request) {
    if (typeNumbers_.isEmpty())
        return;
    if (request == DesignRequest::Existing && currentForm() == 0)
        return;
    if (request == DesignRequest::Copy && currentForm() == 0)
        return;
    if (designerOpener())
        designerOpener()(chosenType(), currentForm(), request);
}

void TPoFList::recordOk() { openDesigner(DesignRequest::Existing); }

void TPoFList::recordNew() { openDesigner(DesignRequest::New); }

void TPoFList::recordCopy() { openDesigner(DesignRequest::Copy); }

void TPoFList::recordDelete() {
    if (currentForm() == 0)
        return;
    try {
        if (DeleteFormAsked(folder_, chosenType(), currentForm()))
            reload();
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
    }
}

std::array<bool, core::RecordActionCount> TPoFList::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionKopija] = a[core::ActionPasalinti] = true;
    return a;
}

// The state starts as zeros, so only these four actions can be on, and they go off together when
// the module has no types.
core::ToolbarState TPoFList::toolbarState() const {
    core::ToolbarState s{};
    const int any = typeNumbers_.isEmpty() ? 0 : 1;
    s[core::ActionGerai] = any;
    s[core::ActionNaujas] = any;
    s[core::ActionKopija] = any;
    s[core::ActionPasalinti] = any;
    return s;
}

void TPoFList::importFrom(const QString &file) {
    const std::optional<QString> source = ImportSourceFolder(file, folder_);
    if (!source)
        return;
    // The import window stays open after an import and is left by cancelling, so its result tells
    // nothing; the grid is re-read in either case.
    TPoFDokImport dlg(*source, folder_, modules_->currentIndex(), this);
    dlg.exec();
    reload();
}

void TPoFList::exportForms() { TPoFDokEksport::run(folder_, this); }

void registerFormListWindows(core::FormRegistry &registry) {
    // The folder and the module are read when a window is opened, not when it is registered.
    registry.registerForm(QStringLiteral("TPoFList"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              const core::SessionState &s = core::session();
                              auto *w = new TPoFList(s.dataFolder, ModuleIndexOf(s.CurrentModuleName));
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace printforms
