// The designer's four element dialogs: text, line, picture and page. Each
// shows an element's settings, and applies them only on OK.
#pragma once

#include "printforms/designer_model.h"
#include "core/ui/widgets_forward.h"

#include <QDialog>

namespace core {
class TCoords;
}

namespace printforms {

class Element;
class Form;

// "Išraiškos parametrai": font, alignment, coordinates and, for literal and
// page-number texts, the text. A band or group edits its caption's font and
// alignment only.
class TextDialog : public QDialog {
public:
    explicit TextDialog(QWidget *parent = nullptr);
    void load(const Element &e);
    void apply(Element &e) const;
    // Shows the font as the dialog holds it (the font dialog's answer).
    void setFont(const ElementFont &font);

    QLineEdit *textEdit() const { return text_; }
    QLabel *fontLabel() const { return fontLabel_; }
    QLabel *warning() const { return warning_; }
    core::TCoords *coords() const { return coords_; }
    QButtonGroup *alignment() const { return align_; }

private:
    void chooseFont();
    QLineEdit *text_;
    QLabel *fontLabel_;
    QLabel *warning_;
    core::TCoords *coords_;
    QButtonGroup *align_;
    ElementFont font_;
    bool textEditable_ = false;
};

// "Linijos koordinatės ir orientacija".
class LineDialog : public QDialog {
public:
    explicit LineDialog(QWidget *parent = nullptr);
    void load(const Element &e);
    void apply(Element &e) const;

    QSpinBox *widthBox() const { return width_; }
    QButtonGroup *shapes() const { return shape_; }
    // The alignment choices of the shown shape (horizontal or vertical).
    QButtonGroup *alignment(int shape) const;
    core::TCoords *coords() const { return coords_; }

private:
    void shapeChanged();
    QSpinBox *width_;
    QButtonGroup *shape_;
    QButtonGroup *horizontal_;
    QButtonGroup *vertical_;
    QLabel *picture_;
    core::TCoords *coords_;
};

// "Paveikslo parametrai".
class PictureDialog : public QDialog {
public:
    explicit PictureDialog(QWidget *parent = nullptr);
    void load(const Element &e);
    void apply(Element &e) const;
    // Takes a chosen file: the image by its content, the coordinates its
    // pixel size. False (and the message) when it cannot be read.
    bool takePicture(const QString &path);

    QLineEdit *pathEdit() const { return path_; }
    QCheckBox *monochrome() const { return mono_; }
    core::TCoords *coords() const { return coords_; }

private:
    QLineEdit *path_;
    QCheckBox *mono_;
    QLabel *preview_;
    core::TCoords *coords_;
};

// "Parametrai": margins, page size and orientation, copies per page, a new
// page per record.
class PageDialog : public QDialog {
public:
    explicit PageDialog(QWidget *parent = nullptr);
    void load(const Form &form);
    // Checks the margins (focus and a beep on the failing edit) and stores
    // the settings. False when refused.
    bool apply(Form &form);
    PageSettingsMm settings() const;

    QSpinBox *margin(int i) const { return margins_[i]; }  // top, right, bottom, left
    QSpinBox *widthBox() const { return width_; }
    QSpinBox *heightBox() const { return height_; }
    QComboBox *paper() const { return paper_; }
    QRadioButton *landscape() const { return landscape_; }
    QSpinBox *copies() const { return copies_; }
    QCheckBox *newPage() const { return newPage_; }

private:
    void orientationChosen();
    QSpinBox *margins_[4];
    QSpinBox *width_;
    QSpinBox *height_;
    QComboBox *paper_;
    QRadioButton *portrait_;
    QRadioButton *landscape_;
    QLabel *copiesLabel_;
    QSpinBox *copies_;
    QCheckBox *newPage_;
};

}  // namespace printforms
