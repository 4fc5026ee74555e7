#include "stock/ui/movement_window.h"
#include "contracts/open_requests.h"
#include "core/ui/document_form.h"
#include "core/ui/grid_print_helpers.h"
#include "core/ui/mdi_area.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"
#include "stock/open_requests.h"
#include "stock/stock_printouts.h"
#include "stock/ui/buffer_grid.h"
#include "stock/ui/stock_printing.h"
#include "stock/ui/stock_pickers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace stock {

namespace {

QString mwNumber(double v, int decimals) { return QString::number(v, 'f', std::max(0, decimals)); }

double mwTyped(const QString &text) {
    bool ok = false;
    const double v = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? v : 0;
}

enum Page { kCost, kSale, kAccounts, kPhysical, kArticle };

}  // namespace

TVidinis::TVidinis(const core::OpenRequest &request, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Vidinis"));
    setWindowTitle(QStringLiteral("Atsargų judėjimas"));
    if (!model_.dataFolder().isEmpty() && QFileInfo::exists(core::session().pdbPath))
        orderShown_ = ini::IniFile(core::session().pdbPath).readBool(QStringLiteral("UZSAKYMAI"), QStringLiteral("PARDAVIME"), false);
    build();
    applyRequest(request);
}

TVidinis::~TVidinis() = default;

void TVidinis::build() {
    const core::CompanySettings &cs = core::companySettings();
    const int qd = cs.company.Pr_Kiek, pd = cs.company.Pirk_Kain, sd = cs.company.Pard_Kain;
    auto *lay = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    lay->addLayout(head);
    auto edit = [this](const char *name, int width) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * width + 16);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (showing_)
                return;
            pullHeader();
            if (e == Edit5)
                model_.commentChanged(Edit5->text());
            model_.SetChanged();
            SaveButton->setVisible(true);
            updateToolbar();
        });
        return e;
    };
    auto label = [this](const QString &t) { return new QLabel(t, this); };
    auto buddyLabel = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    head->setColumnStretch(3, 1);
    Edit1 = edit("Edit1", 10);
    head->addWidget(buddyLabel(QStringLiteral("&Nr."), Edit1), 0, 0);
    head->addWidget(Edit1, 0, 1);
    Edit2 = edit("Edit2", 10);
    head->addWidget(buddyLabel(QStringLiteral("&Data"), Edit2), 0, 2);
    head->addWidget(Edit2, 0, 3);
    Edit3 = edit("Edit3", 6);
    head->addWidget(buddyLabel(QStringLiteral("&Siuntėjas"), Edit3), 1, 0);
    head->addWidget(Edit3, 1, 1);
    Label4 = label(QString());
    head->addWidget(Label4, 1, 2, 1, 2);
    Edit4 = edit("Edit4", 6);
    head->addWidget(buddyLabel(QStringLiteral("&Gavėjas"), Edit4), 2, 0);
    head->addWidget(Edit4, 2, 1);
    Label6 = label(QString());
    head->addWidget(Label6, 2, 2, 1, 2);
    Edit5 = edit("Edit5", 50);
    head->addWidget(buddyLabel(QStringLiteral("&Komentaras"), Edit5), 3, 0);
    head->addWidget(Edit5, 3, 1, 1, 3);
    auto *orderLabel = label(QStringLiteral("Užsakymas"));
    head->addWidget(orderLabel, 4, 0);
    Edit27 = edit("Edit27", 10);
    head->addWidget(Edit27, 4, 1);
    orderLabel->setVisible(orderShown_);
    Edit27->setVisible(orderShown_);
    head->addWidget(label(QStringLiteral("Priežastis")), 5, 0);
    EditPriezastis = edit("EditPriezastis", 6);
    head->addWidget(EditPriezastis, 5, 1);
    head->addWidget(label(QStringLiteral("Asmuo")), 6, 0);
    EditAsmuo = edit("EditAsmuo", 6);
    head->addWidget(EditAsmuo, 6, 1);
    LabelAsmuo = label(QString());
    head->addWidget(LabelAsmuo, 6, 2, 1, 2);
    auto *kinds = new QButtonGroup(this);
    Kind[0] = new QRadioButton(QStringLiteral("Vidinis judėjimas"), this);
    Kind[1] = new QRadioButton(QStringLiteral("Atiduotos  konsingnacijai"), this);
    for (int i = 0; i < 2; ++i) {
        kinds->addButton(Kind[size_t(i)], i);
        head->addWidget(Kind[size_t(i)], i, 4);
    }
    connect(kinds, &QButtonGroup::idClicked, this, [this](int i) {
        if (showing_)
            return;
        model_.movementKind = i;
        model_.SetChanged();
        refresh();
    });
    ClientLabel = label(QStringLiteral("Klientas"));
    head->addWidget(ClientLabel, 2, 4);
    Edit7 = edit("Edit7", 8);
    head->addWidget(Edit7, 3, 4);
    LabelKlientas = label(QString());
    head->addWidget(LabelKlientas, 4, 4);
    Box1 = new QCheckBox(QStringLiteral("  P&atvirtinti"), this);
    Box1->setObjectName(QStringLiteral("Box1"));
    head->addWidget(Box1, 5, 4);
    connect(Box1, &QCheckBox::clicked, this, [this](bool ticked) {
        model_.confirmClicked(ticked);
        SaveButton->setVisible(model_.changed);
        refresh();
    });
    auto *headButtons = new QHBoxLayout;
    head->addLayout(headButtons, 6, 4);
    FormsButton = core::addPlainButton(this, headButtons, QStringLiteral("Vartotojo dokumentai"),
                                       [this] { ShowMovementForms(model_, this); });
    FormsButton->setObjectName(QStringLiteral("FormsButton"));
    ImportButton = core::addPlainButton(this, headButtons, QStringLiteral("Importuoti iš EXCEL bylos"), [this] {
        if (model_.confirmBox)
            return;
        const QString pdb = core::session().pdbPath;
        QString start;
        if (QFileInfo::exists(pdb))
            start = ini::IniFile(pdb).readString(QStringLiteral("SYSTEM"), QStringLiteral("KOOPDIformatas"), QString());
        const QString f =
            QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("Excelio formatas (*.xls *.xlsx)"));
        if (f.isEmpty())
            return;
        model_.importWorkbook(f);
        if (QFileInfo::exists(pdb)) {
            ini::IniFile::Changes c;
            c.writeString(QStringLiteral("SYSTEM"), QStringLiteral("KOOPDIformatas"), QFileInfo(f).absolutePath());
            (void)ini::IniFile(pdb).update(c);
        }
        refresh();
    });
    ImportButton->setObjectName(QStringLiteral("ImportButton"));

    Pages = new QTabWidget(this);
    lay->addWidget(Pages, 1);
    auto at = [this](int r) -> const MovementLine & { return lines_.at(r); };
    auto enr = [this](int r) { return lines_.at(r).ENr; };
    auto col = [](const char *field, const QString &title, std::function<QString(int)> text,
                  std::function<void(int, const QString &)> set, bool number, int width) {
        return BufferColumn{QString::fromLatin1(field), title, std::move(text), std::move(set), number, width};
    };
    const BufferColumn kodas = col("Kodas", QStringLiteral("Kodas"),
                                   [at](int r) { return at(r).Kodas ? QString::number(at(r).Kodas) : QString(); },
                                   [this, enr](int r, const QString &v) { model_.goodsEntered(enr(r), v.trimmed().toInt()); },
                                   true, 7);
    const BufferColumn artikulas = col("Artikulas", QStringLiteral("Artikulas"), [at](int r) { return at(r).Artikulas; },
                                       [this, enr](int r, const QString &v) { model_.articleEntered(enr(r), v.trimmed()); },
                                       false, 12);
    const BufferColumn name = col("Pavadinimas", QStringLiteral("Pavadinimas"),
                                  [this, at](int r) { return goodsName(at(r).Kodas, false); }, {}, false, 32);
    const BufferColumn unit = col("Mvnt", QStringLiteral("Mvnt"), [this, at](int r) { return goodsName(at(r).Kodas, true); },
                                  {}, false, 5);
    const BufferColumn kaina = col("Kaina", QStringLiteral("Savikaina"), [at, pd](int r) { return mwNumber(at(r).Kaina, pd); },
                                   [this, enr](int r, const QString &v) { model_.priceExit(enr(r), mwTyped(v)); }, true, 9);
    const BufferColumn pardKaina = col("PardKaina", QStringLiteral("Pard.kaina"),
                                       [at, sd](int r) { return mwNumber(at(r).PardKaina, sd); },
                                       [this, enr](int r, const QString &v) { model_.salePriceExit(enr(r), mwTyped(v)); },
                                       true, 9);
    const BufferColumn kiekis = col("Kiekis", QStringLiteral("Kiekis"), [at, qd](int r) { return mwNumber(at(r).Kiekis, qd); },
                                    [this, enr](int r, const QString &v) { model_.quantityExit(enr(r), mwTyped(v)); }, true, 9);
    const BufferColumn suma = col("Suma", QStringLiteral("Suma"), [at](int r) { return amountText(at(r).Suma); }, {}, true, 10);
    const BufferColumn pardSuma = col("PardSuma", QStringLiteral("Pard.suma"),
                                      [at](int r) { return amountText(at(r).PardSuma); }, {}, true, 10);
    const BufferColumn pastaba = col("Pastaba", QStringLiteral("Pastaba"), [at](int r) { return at(r).Pastaba; },
                                     [this, enr](int r, const QString &v) { model_.noteChanged(enr(r), v.left(50)); }, false, 20);
    const BufferColumn galioja = col("GaliojaIki", cs.Dezes ? QStringLiteral("Dėžių sk.") : QStringLiteral("Galioja iki"),
                                     [at](int r) { return at(r).GaliojaIki; },
                                     [this, enr](int r, const QString &v) { model_.expiryExit(enr(r), v); }, false, 10);
    const BufferColumn projekt = col("Projekt", QStringLiteral("Projektas"),
                                     [at](int r) { return at(r).Projekt ? QString::number(at(r).Projekt) : QString(); },
                                     [this, enr](int r, const QString &v) { model_.projectChanged(enr(r), v.trimmed().toInt()); },
                                     true, 6);
    const BufferColumn objekt = col("Objekt", QStringLiteral("Objektas"),
                                    [at](int r) { return at(r).Objekt ? QString::number(at(r).Objekt) : QString(); },
                                    [this, enr](int r, const QString &v) { model_.objectChanged(enr(r), v.trimmed().toInt()); },
                                    true, 6);
    const BufferColumn priezastis = col("Priezastis", QStringLiteral("Priežastis"),
                                        [at](int r) { return at(r).Priezastis ? QString::number(at(r).Priezastis) : QString(); },
                                        [this, enr](int r, const QString &v) { model_.reasonChanged(enr(r), v.trimmed().toInt()); },
                                        true, 6);
    const BufferColumn fizinis = col("FizinisKiekis", QStringLiteral("Fizin.kiekis"),
                                     [at, qd](int r) { return mwNumber(at(r).FizinisKiekis, qd); },
                                     [this, enr](int r, const QString &v) { model_.physicalChanged(enr(r), mwTyped(v)); }, true, 9);
    auto bat = [this](int r) -> const MovementAccountRow & { return accounts_.at(r); };
    const QList<QList<BufferColumn>> sets = {
        {kodas, name, unit, kaina, kiekis, suma, pastaba, galioja, projekt, objekt, priezastis},
        {kodas, name, unit, pardKaina, kiekis, pardSuma, pastaba, galioja, projekt, objekt, priezastis},
        {col("Bsask", QStringLiteral("Sąskaita"), [bat](int r) { return bat(r).Bsask; }, {}, false, 8),
         col("Pavadinimas", QStringLiteral("Pavadinimas"),
             [this, bat](int r) {
                 db::Table s(model_.dataFolder(), QString::fromLatin1(ddf::SASK::table_));
                 s.open(db::OpenMode::ReadOnly);
                 return s.findKey({bat(r).Bsask}) ? s.fieldByPos(1).asString() : QString();
             },
             {}, false, 30),
         col("Projekt", QStringLiteral("Projektas"), [bat](int r) { return bat(r).Projekt ? QString::number(bat(r).Projekt) : QString(); }, {}, true, 6),
         col("Objekt", QStringLiteral("Objektas"), [bat](int r) { return bat(r).Objekt ? QString::number(bat(r).Objekt) : QString(); }, {}, true, 6),
         col("Dsuma", QStringLiteral("Debetas"), [bat](int r) { return amountText(bat(r).Dsuma); }, {}, true, 10),
         col("Ksuma", QStringLiteral("Kreditas"), [bat](int r) { return amountText(bat(r).Ksuma); }, {}, true, 10)},
        {kodas, name, unit, kaina, kiekis, fizinis, suma},
        {artikulas, name, unit, kaina, kiekis, suma, pastaba, galioja, projekt, objekt, priezastis},
    };
    const QStringList titles{QStringLiteral("Atsargos pagal savikaina"), QStringLiteral("Pagal pardavimo kaina"),
                             QStringLiteral("Sąskaitos"), QStringLiteral("Faktinis ir fizinis kiekiai"),
                             QStringLiteral("Artikulas")};
    for (int p = 0; p < 5; ++p) {
        auto *m = new BufferGridModel(this);
        m->count = p == kAccounts ? std::function<int()>([this] { return int(accounts_.size()); })
                                  : std::function<int()>([this] { return int(lines_.size()); });
        m->editable = [this] { return model_.editable(); };
        m->setColumns(sets.at(p));
        m->written = [this](int, int) {
            SaveButton->setVisible(model_.changed);
            refresh();
        };
        auto *g = new BufferGridView(m, this);
        g->setObjectName(QStringLiteral("Grid%1").arg(p));
        g->fitColumns();
        g->onKey = [this, g](QKeyEvent *k) { return gridKey(g, k); };
        core::beginFirstRowOnTypedKey(g, Qt::Key_Return);
        models_[size_t(p)] = m;
        Grids[size_t(p)] = g;
        Pages->addTab(g, titles.at(p));
    }
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
        model_.page = MovementPage(index);
        model_.RecalcTotals();
        refresh();
    });

    auto *bottom = new QHBoxLayout;
    lay->addLayout(bottom);
    TotalLabel = new QLabel(this);
    TotalLabel->setObjectName(QStringLiteral("TotalLabel"));
    QuantityLabel = new QLabel(this);
    bottom->addWidget(new QLabel(QStringLiteral("Iš viso"), this));
    bottom->addWidget(TotalLabel);
    bottom->addWidget(QuantityLabel);
    auto button = [this, bottom](QPushButton *&b, const char *name, const QString &caption, const std::function<void()> &click) {
        b = core::addPlainButton(this, bottom, caption, click);
        b->setObjectName(QString::fromLatin1(name));
    };
    button(SBtn1, "SBtn1", QStringLiteral("|<"), [this] { moveTo(MovementModel::Move::First); });
    button(SBtn2, "SBtn2", QStringLiteral("<"), [this] { moveTo(MovementModel::Move::Prior); });
    button(SBtn3, "SBtn3", QStringLiteral(">"), [this] { moveTo(MovementModel::Move::Next); });
    button(SBtn4, "SBtn4", QStringLiteral(">|"), [this] { moveTo(MovementModel::Move::Last); });
    button(DelBtn, "DelBtn", QStringLiteral("Pašalinti dokumento eilutę"), [this] {
        const int p = Pages->currentIndex();
        const QModelIndex i = Grids[size_t(p)]->currentIndex();
        if (p != kAccounts && i.isValid() && i.row() < lines_.size())
            model_.deleteLine(lines_.at(i.row()).ENr);
        refresh();
    });
    button(WaybillButton, "WaybillButton", QStringLiteral("Suformuoti važtaraštį"), [this] {
        if (Edit1->text().trimmed().isEmpty()) return;
        core::commitOpenCellEditors(this);
        pullHeader();
        OpenWaybill(1, Edit1->text().trimmed().toInt(), MovementWaybill(model_), this);
    });
    button(TransferAllButton, "TransferAllButton", QStringLiteral("Perduoti visus likučius"), [this] {
        model_.transferAllBalances();
        refresh();
    });
    button(ExportButton, "ExportButton", QStringLiteral("Nurašymą į EXCEL"), [this] { MovementToExcel(model_); });
    button(SaveButton, "SaveButton", QStringLiteral("Užrašyti"), [this] { Uzrasyti(); });
    SaveButton->setVisible(false);
    TransferAllButton->setVisible(false);
    bottom->addStretch(1);
    resize(920, 600);
}

void TVidinis::applyRequest(const core::OpenRequest &request) {
    if (request.DocumentToOpen != -1 && (request.DocumentToOpen != 0 || request.NewRecordRequested)) {
        model_.takeHandOver(request.DocumentToOpen, request.NewRecordRequested != 0, request.CopyRequested != 0);
        if (!request.ListIndexFields.isEmpty())
            model_.listOrder = request.ListIndexFields;
    }
    if (const ChosenValues *chosen = request.payloadAs<ChosenValues>()) {
        const int p = Pages->currentIndex() == kAccounts ? kCost : Pages->currentIndex();
        const QModelIndex i = Grids[size_t(p)]->currentIndex();
        const int row = i.isValid() ? i.row() : int(lines_.size()) - 1;
        if (row >= 0 && row < lines_.size()) {
            if (chosen->ChosenLotCost != 0 || chosen->ChosenLotQuantity != 0)
                model_.applyLotChoice(lines_.at(row).ENr, chosen->ChosenLotCost, chosen->ChosenLotText,
                                      chosen->ChosenLotQuantity);
            if (chosen->SalePriceChosen)
                model_.applySalePriceChoice(lines_.at(row).ENr, chosen->ChosenSalePrice);
        }
    }
    showModel();
    if (model_.isNew)
        Edit2->setFocus();
}

void TVidinis::reopen(const core::OpenRequest &request) { applyRequest(request); }

void TVidinis::pullHeader() {
    model_.numberText = Edit1->text();
    model_.date = Edit2->text();
    model_.senderText = Edit3->text();
    model_.receiverText = Edit4->text();
    model_.comment = Edit5->text().left(60);
    model_.orderText = Edit27->text();
    model_.reasonText = EditPriezastis->text();
    model_.personText = EditAsmuo->text();
    model_.clientText = Edit7->text();
}

void TVidinis::showModel() {
    showing_ = true;
    setWindowTitle(model_.caption());
    Edit1->setText(model_.numberText);
    Edit2->setText(model_.date);
    Edit3->setText(model_.senderText);
    Label4->setText(model_.senderName);
    Edit4->setText(model_.receiverText);
    Label6->setText(model_.receiverName);
    Edit5->setText(model_.comment);
    Edit27->setText(model_.orderText);
    EditPriezastis->setText(model_.reasonText);
    EditAsmuo->setText(model_.personText);
    LabelAsmuo->setText(model_.personName);
    Kind[size_t(model_.movementKind == 1 ? 1 : 0)]->setChecked(true);
    Edit7->setText(model_.clientText);
    LabelKlientas->setText(model_.clientName);
    Box1->setChecked(model_.confirmBox);
    if (Pages->currentIndex() != int(model_.page))
        Pages->setCurrentIndex(int(model_.page));
    showing_ = false;
    refresh();
}

void TVidinis::refresh() {
    lines_ = model_.lines();
    accounts_ = model_.accountRows();
    for (BufferGridView *g : Grids)
        g->reload();
    TotalLabel->setText(model_.totalText());
    QuantityLabel->setText(model_.quantityTotalText());
    const bool editable = model_.editable();
    Edit1->setReadOnly(!(model_.isNew || model_.copy));
    for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit5, Edit27, EditPriezastis, EditAsmuo, Edit7})
        e->setReadOnly(!editable);
    for (QRadioButton *r : Kind)
        r->setEnabled(editable);
    Edit7->setVisible(model_.movementKind == 1);
    ClientLabel->setVisible(model_.movementKind == 1);
    LabelKlientas->setVisible(model_.movementKind == 1);
    TransferAllButton->setVisible(model_.allBalances && !model_.confirmed);
    DelBtn->setEnabled(editable);
    updateToolbar();
}

void TVidinis::updateToolbar() { core::showToolbarStateOf(this, *this); }

QString TVidinis::goodsName(int code, bool unit) { return unit ? goods_.unit(code) : goods_.name(code); }

bool TVidinis::eventFilter(QObject *watched, QEvent *event) {
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (e == Edit27 && k->text() == QLatin1String("+") && !e->isReadOnly() && !Edit7->isReadOnly()) {
            // The sales orders of any client; the chosen number comes into the edit.
            core::OpenRequest r(QStringLiteral("TPoFPasirSutart"));
            contracts::ContractPickRequest p;
            p.ContractKind = 2;
            r.carry(p);
            r.PickTarget = e;
            core::openDocumentWindow(r);
            return true;
        }
        int kind = 0;
        if (e == Edit3 || e == Edit4) kind = 16;
        else if (e == EditPriezastis) kind = 46;
        else if (e == EditAsmuo) kind = 1;
        else if (e == Edit7) kind = 10;
        if (kind != 0 && !e->isReadOnly() && core::PickOnKey(kind, e, k))
            return true;
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            focusNextChild();
            return true;
        case Qt::Key_Escape:
            focusPreviousChild();
            return true;
        default: break;
        }
    } else if (core::leavesField(event) && !closing_) {
        headerExit(e);
    }
    return QWidget::eventFilter(watched, event);
}

void TVidinis::headerExit(QLineEdit *edit) {
    if (edit->isReadOnly())
        return;
    pullHeader();
    bool back = false;
    if (edit == Edit1)
        back = !model_.CheckNumber();
    else if (edit == Edit2)
        model_.dateExit();
    else if (edit == Edit3 && !edit->text().trimmed().isEmpty())
        back = !model_.senderExit();
    else if (edit == Edit4 && !edit->text().trimmed().isEmpty())
        back = !model_.receiverExit();
    else if (edit == EditPriezastis)
        back = !model_.reasonExit();
    else if (edit == EditAsmuo)
        model_.personExit();
    else if (edit == Edit7)
        model_.clientExit();
    else if (edit == Edit27 && edit->isModified()) {
        edit->setModified(false);
        model_.orderExit();
    }
    showModel();
    if (back)
        edit->setFocus();
}

void TVidinis::openChooser(const QString &className, int row, bool lotMode) {
    auto l = model_.line(lines_.at(row).ENr);
    if (!l || l->Kodas == 0)
        return;
    l->Kaina = 0;
    if (lotMode)
        l->Kain = 0;
    model_.updateLine(*l);
    refresh();
    core::OpenRequest r(className);
    r.DocumentToOpen = l->Kodas;
    r.RecordKey = model_.senderCode();
    r.RequestedWindowKind = lotMode ? 1 : 0;
    r.PickTarget = this;
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

bool TVidinis::gridKey(BufferGridView *grid, QKeyEvent *k) {
    const bool editable = model_.editable();
    if (k->key() == Qt::Key_Insert && (k->modifiers() & Qt::ControlModifier)) {
        if (editable) {
            model_.FillAllBalances();
            refresh();
        }
        return true;
    }
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_Escape)
        return false;
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab;
    if (lines_.isEmpty() && editable && enter && grid != Grids[kAccounts]) {
        model_.appendLine();
        refresh();
        grid->goTo(0, 0);
        return true;
    }
    const QModelIndex i = grid->currentIndex();
    if (!i.isValid() || grid == Grids[kAccounts] || i.row() >= lines_.size())
        return false;
    const QString field = grid->buffer()->columns().at(i.column()).field;
    const int page = Pages->currentIndex();
    if (k->text() == QLatin1String("+") && editable) {
        const bool keypad = k->modifiers() & Qt::KeypadModifier;
        QChar key = u'+';
        if (field == QLatin1String("Kodas"))
            pickStockedGoods(grid);
        else if (field == QLatin1String("Artikulas"))
            core::PickGoodsGroupOnKey(grid, key);
        else if (field == QLatin1String("Projekt"))
            core::ShowPickList(22, grid);
        else if (field == QLatin1String("Objekt"))
            core::ShowPickList(23, grid);
        else if (field == QLatin1String("Priezastis"))
            core::ShowPickList(46, grid);
        else if (field == QLatin1String("Pastaba"))
            core::PickGoodsTextOnKey(grid, lines_.at(i.row()).Kodas, key);
        else if (field == QLatin1String("Kaina") && !model_.allBalances &&
                 (page == kCost || keypad))
            openChooser(QString::fromLatin1(kLotChooserClass), i.row(), true);
        else if (field == QLatin1String("PardKaina"))
            openChooser(QString::fromLatin1(kSalePriceChooserClass), i.row(), false);
        return true;
    }
    if ((k->text() == QLatin1String("*") || k->text() == QLatin1String("-")) && field == QLatin1String("Kodas")) {
        QChar key = k->text().at(0);
        core::PickStockBalanceOnKey(grid, QString::number(model_.senderCode()), key);
        return true;
    }
    if (!enter)
        return false;
    // The next column to fill: after the goods its price, then the
    // quantity, then the rest; past the last column the next row.
    int to = i.column() + 1;
    if (field == QLatin1String("Kodas") || field == QLatin1String("Artikulas"))
        to = 3;
    while (to < grid->buffer()->columnCount() &&
           (grid->isColumnHidden(to) || !(grid->buffer()->flags(grid->buffer()->index(i.row(), to)) & Qt::ItemIsEditable)))
        ++to;
    if (to < grid->buffer()->columnCount()) {
        grid->goTo(i.row(), to);
        return true;
    }
    if (i.row() + 1 < lines_.size()) {
        grid->goTo(i.row() + 1, 0);
    } else if (!model_.confirmBox && editable) {
        model_.appendLine();
        refresh();
        grid->goTo(int(lines_.size()) - 1, 0);
    }
    return true;
}

void TVidinis::Uzrasyti() {
    core::commitOpenCellEditors(this);
    pullHeader();
    model_.Uzrasyti();
    showModel();
}

void TVidinis::Nforma(bool copy) {
    core::commitOpenCellEditors(this);
    pullHeader();
    model_.Nforma(copy);
    showModel();
    Edit2->setFocus();
}

void TVidinis::Nutr() {
    model_.changed = false;
    model_.isNew = false;
    closing_ = true;
    core::closeInFrame(this);
}

void TVidinis::Pasalinti() {
    bool closes = false;
    if (model_.Pasalinti(&closes) && closes) {
        closing_ = true;
        core::closeInFrame(this);
        return;
    }
    showModel();
}

void TVidinis::Spausdinti() {
    core::commitOpenCellEditors(this);
    pullHeader();
    PrintMovementWaybill(model_, this);
}

void TVidinis::moveTo(MovementModel::Move m) {
    core::commitOpenCellEditors(this);
    pullHeader();
    model_.move(m);
    showModel();
}

void TVidinis::recordPrevious() { moveTo(MovementModel::Move::Prior); }
void TVidinis::recordNext() { moveTo(MovementModel::Move::Next); }

core::ToolbarState TVidinis::toolbarState() const { return model_.toolbarState(); }

void TVidinis::closeEvent(QCloseEvent *event) {
    core::commitOpenCellEditors(this);
    if (!closing_) {
        pullHeader();
        if (!model_.closeQuestion()) {
            showModel();
            event->ignore();
            return;
        }
    }
    event->accept();
    QWidget::closeEvent(event);
}

void registerMovementWindow(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kMovementWindowClass), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TVidinis(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace stock
