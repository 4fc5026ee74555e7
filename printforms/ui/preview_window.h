// The print preview: the pages of one document as its container draws them,
// at a chosen zoom, paged through and printed whole or one page at a time.
#pragma once

#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace printforms {

class Container;

class PreviewWindow : public QWidget {
public:
    // Takes the built container (values copied, pages counted).
    explicit PreviewWindow(std::unique_ptr<Container> container, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    Container &container() { return *container_; }
    QLineEdit *zoomEdit() const { return zoom_; }
    QLabel *pageLabel() const { return label_; }
    QScrollArea *view() const { return view_; }
    QWidget *sheet() const { return sheet_; }
    QToolButton *fitButton() const { return fit_; }

    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    // Applies the zoom edit: 10 to 500 per cent, with a message outside;
    // a text that is not a number is refused and the zoom stays.
    void applyZoomText();
    // Fits the whole page into the view until another zoom is chosen.
    void fitWholePage();
    void showEnlarged();  // 100 %
    int zoomPercent() const { return percent_; }
    bool fitsWholePage() const { return fitting_; }

    // The copies given at creation, every page; or the current page once.
    void printAll();
    void printCurrentPage();
    // Tests: the printed pages are also recorded here.
    void recordPrintsInto(core::PageDescription *record) { record_ = record; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setZoom(int percent, bool fitting);
    void showPage(int page);
    void print(int onePage);

    std::unique_ptr<Container> container_;
    QLineEdit *zoom_;
    QLabel *label_;
    QScrollArea *view_;
    QWidget *sheet_;
    QToolButton *fit_;
    int percent_ = 100;
    bool fitting_ = false;
    core::PageDescription *record_ = nullptr;
};

// Makes ShowPrintPreview open a preview window for every built container.
void InstallPreviewWindow();

}  // namespace printforms
