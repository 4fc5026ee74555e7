// The windows of the module's dictionaries: one grid window per code list,
// the amortisation codes and the calculation methods (TfrmITGrupe,
// TfrmITStovis, TfrmITVietos, TfrmITRusys, TfrmITSifras, TfrmITSkaicBd), the
// reasons in three tabs (TfrmNuPaPriez), the classes' list and card
// (TfrmKlases, TfrmKlasNauj) and the state pick window (TfrmStovis).
#pragma once

#include "core/ui/dictionary_windows.h"
#include "core/ui/grid_dictionary_window.h"
#include "fixedassets/code_lists.h"
#include "core/ui/widgets_forward.h"

#include <QDialog>

#include <memory>

namespace fixedassets {

core::GridDictionaryWindow *makeCodeListWindow(const CodeList &list, const QString &folder);

class TfrmNuPaPriez : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmNuPaPriez(const QString &folder, QWidget *parent = nullptr);
    ~TfrmNuPaPriez() override;

    QTabWidget *tabs() const { return tabs_; }
    core::GridEditView *grid(int tab) const { return views_.at(tab); }
    CodeListModel &list(int tab) { return *models_.at(size_t(tab)); }

    void recordOk() override;
    void recordNew() override;
    void recordDelete() override;
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmNuPaPriez"); }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    int focusedTab() const;  // -1 when no grid has the focus
    QString folder_;
    QTabWidget *tabs_ = nullptr;
    std::vector<std::unique_ptr<CodeListModel>> models_;
    QList<core::GridEditView *> views_;
};

// "IT kortelės stovis": the states; Enter or a double click closes it and
// the chosen code goes to the pick target.
class TfrmStovis : public QDialog {
    Q_OBJECT
public:
    TfrmStovis(const QString &folder, QObject *target, QWidget *parent = nullptr);
    ~TfrmStovis() override;
    QTableView *grid() const { return grid_; }
    QVariant chosenState() const { return chosen_; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void done(int r) override;

private:
    QTableView *grid_ = nullptr;
    QPointer<QObject> target_;
    QVariant chosen_;
};

core::DictionaryListDef classListDef();
core::DictionaryCardDef classCardDef();

void registerDictionaryWindows(core::FormRegistry &registry);

}  // namespace fixedassets
