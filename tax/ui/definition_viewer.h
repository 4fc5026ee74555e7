// The definition viewer TFFinList (a definition's header and lines, the
// code's rename, moves to the neighbouring definitions) and the line editors
// TFinrodg (financial indicators) and TfAtask (user reports), one class over
// LineEditorModel for both families.
#pragma once

#include "core/open_request.h"
#include "core/ui/record_toolbar.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace tax {

void registerDefinitionViewerWindows(core::FormRegistry &registry);

// The definition's printout: its name, then per line the number, code, text
// and formula.
void printDefinition(core::TextListPrinter &printer, const QString &name, const std::vector<DefinitionLine> &lines);

class TFFinList : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TFFinList(const core::OpenRequest &request, QWidget *parent = nullptr);

    QChar code() const { return code_; }
    QLineEdit *edit(int n) const { return edits_[n - 1]; }  // DBEdit1 .. DBEdit5
    QTableWidget *grid() const { return grid_; }
    QPushButton *moveButton(int n) const { return moves_[n - 1]; }  // SBtn1 .. SBtn4
    QPushButton *methodsButton() const { return methods_; }
    void refresh();

    void recordOk() override;
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("FFinList"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    // The code typed in DBEdit1 taken; false when it had to be refused.
    bool checkCode();
    void saveHeader();
    void confirmNew();
    // The header's texts and the stored lines as texts, to tell a new
    // definition's changes from what it was opened with.
    QStringList headerTexts() const;
    QStringList lineTexts() const;
    void checkPrintForm();
    void moveTo(int which);
    void showDefinition();
    void openEditor(bool isNew, bool copy);
    QString normalCaption() const;

    DefinitionStore store_;
    QChar code_;
    bool newDefinition_ = false;
    QStringList openedHeader_, openedLines_;  // a new definition's as it opened
    QLineEdit *edits_[5];
    QPushButton *moves_[4];
    QPushButton *methods_;
    QTableWidget *grid_;
    bool showing_ = false;
};

// The payment methods a user report leaves out (TfAtVartMokBudai): five
// codes kept in the .pdb section of the definition's line table + "_MokBudai",
// written back when the window closes.
class TfAtVartMokBudai : public QWidget {
    Q_OBJECT
public:
    explicit TfAtVartMokBudai(const core::OpenRequest &request, QWidget *parent = nullptr);
    QTableWidget *grid() const { return grid_; }
    QString section() const { return section_; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString section_;
    QTableWidget *grid_;
};

class DefinitionLineWindow : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit DefinitionLineWindow(const core::OpenRequest &request, QWidget *parent = nullptr);

    LineEditorModel &model() { return *model_; }
    QLineEdit *edit(const QString &field) const;
    QButtonGroup *group(int n) const { return groups_[n - 1]; }  // Tipas, Apval, SpPoz
    QPushButton *saveButton() const { return save_; }

    void recordOk() override;
    void recordNew() override { startNew(false); }
    void recordCopy() override { startNew(true); }
    void recordPrevious() override { move(LineEditorModel::Move::Previous); }
    void recordNext() override { move(LineEditorModel::Move::Next); }
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override;

    // Saves; false (the edits kept, the message shown) when refused.
    bool save();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void startNew(bool copy);
    void move(LineEditorModel::Move where);
    void showModel();
    void takeEdits();
    void changed();
    // The question on pending changes: false when the user stays.
    bool resolvePending();

    std::unique_ptr<LineEditorModel> model_;
    QHash<QString, QLineEdit *> edits_;
    QButtonGroup *groups_[3];
    QPushButton *save_;
    bool showing_ = false;
    bool closing_ = false;
};

}  // namespace tax
