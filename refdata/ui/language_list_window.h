// The language list "TfKalba": the constant languages, one of which is
// written into the control that asked.
#pragma once

#include "core/ui/form_registry.h"

#include <QPointer>
#include <QWidget>

class QTableWidget;

namespace refdata {

class LanguageListWindow : public QWidget {
    Q_OBJECT
public:
    explicit LanguageListWindow(QWidget *parent = nullptr);
    QTableWidget *grid() const { return grid_; }
    // Remembers the control, empties it and shows the list.
    void showForControl(QWidget *control);
    // Writes the current row's code into the remembered control and hides.
    void choose();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QTableWidget *grid_;
    QPointer<QWidget> target_;
};

// The program's one language list, made on first use.
LanguageListWindow &languageList();
void registerLanguageListWindow(core::FormRegistry &registry);

}  // namespace refdata
