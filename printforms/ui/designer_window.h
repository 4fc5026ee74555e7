// The form designer: one stored form of one document type on a design
// surface, edited with the mouse, the keyboard, the toolbar and the four
// element dialogs, and saved into the company's form tables.
#pragma once

#include "printforms/designer_model.h"
#include "core/ui/widgets_forward.h"

#include <QWidget>

#include <map>
#include <memory>

class QAction;

namespace printforms {

class DesignView;
class LineDialog;
class PageDialog;
class PictureDialog;
class TextDialog;

enum class DesignerOpen { Existing, New, Copy };

class DesignerWindow : public QWidget {
    Q_OBJECT
public:
    // New: a form numbered after the type's last, named the type's caption.
    // Copy: the form copied under that number. Both count as modified.
    DesignerWindow(int type, int formNo, DesignerOpen open = DesignerOpen::Existing, QWidget *parent = nullptr);
    ~DesignerWindow() override;

    Form &form() { return *form_; }
    DesignSurface &surface() { return *surface_; }
    const VariableNames &variableNames() const { return names_; }
    const VariablesMenus &menus() const { return menus_; }
    QWidget *view() const;
    QScrollArea *scrollBox() const { return scroll_; }
    QLineEdit *numberEdit() const { return number_; }
    QLineEdit *nameEdit() const { return name_; }
    // The toolbar's commands by their hint ("Išsaugoti", "Tekstas", ...).
    QAction *action(const QString &hint) const;
    // The bands menu entry of a kind.
    QAction *bandAction(int kind) const;

    // Adds a text for the variable of the slot to the active band.
    Element *addVariable(int slot);
    // Saves; a number the type already uses is refused with the message.
    bool saveDocument();
    // Opens the dialog of the selected element, or of the page.
    void editSelected();
    void editPage();

    // The dialogs, created once (tests drive them).
    TextDialog &textDialog();
    LineDialog &lineDialog();
    PictureDialog &pictureDialog();
    PageDialog &pageDialog();

signals:
    void elementSelected();
    void groupSelected();
    void bandCreated(int kind);
    void bandDestroyed(int kind);
    void saved();
    void modified();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    void addElement(int kind, int sort, const QString &text);
    void showVariablesMenu();
    void setAdding(bool on);
    void refresh();
    int lastFormNumber() const;

    int type_;
    QString folder_;
    std::unique_ptr<Form> form_;
    std::unique_ptr<DesignSurface> surface_;
    VariablesMenus menus_;
    VariableNames names_;
    QToolBar *toolbar_;
    QScrollArea *scroll_;
    DesignView *view_;
    QLineEdit *number_;
    QLineEdit *name_;
    QMenu *bandsMenu_;
    std::map<QString, QAction *> actions_;
    std::map<int, QAction *> bandActions_;
    std::unique_ptr<TextDialog> text_;
    std::unique_ptr<LineDialog> line_;
    std::unique_ptr<PictureDialog> picture_;
    std::unique_ptr<PageDialog> page_;
};

}  // namespace printforms
