// The three ways a document of a type is printed: the form chooser, printing
// with a given form, and the preview. The caller passes the source its
// container copies the values from (the model of its document or report).
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace printforms {

class Container;
class PrintSource;

// Prints the form copies times (a new sheet between copies). A type without
// a container, or a form whose rows band cannot fit a page, is refused with
// a message. False when nothing was printed.
bool PrintDocument(int type, int formNo, int count, int copies, const PrintSource *source);

// Builds the container with Count = copies and hands it to the preview.
void ShowPrintPreview(int type, int formNo, int copies, const PrintSource *source);
// The preview window that takes a built container.
using PreviewOpener = std::function<void(std::unique_ptr<Container>)>;
void SetPreviewOpener(PreviewOpener opener);

// The chooser of the type's stored forms (modal).
void ShowPrintFormList(int type, int copies, const PrintSource *source);

// The chooser window: the type's forms (number, name), the cursor on the
// type's default form.
class PrintFormChooser : public QDialog {
public:
    PrintFormChooser(int type, int copies, const PrintSource *source, QWidget *parent = nullptr);

    QTreeWidget *list() const { return list_; }
    QPushButton *printButton() const { return print_; }
    QPushButton *previewButton() const { return preview_; }
    // The form under the cursor; 0 when the list is empty.
    int chosenForm() const;

    void printChosen();
    void previewChosen();

private:
    int type_;
    int copies_;
    const PrintSource *source_;
    QTreeWidget *list_;
    QCheckBox *docFormat_;
    QPushButton *print_;
    QPushButton *preview_;
};

}  // namespace printforms
