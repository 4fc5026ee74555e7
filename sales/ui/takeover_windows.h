// The sales invoice's line take-over: the dialog TPradInsDlg ("Duomenų
// perkėlimas iš", the line grid's Ctrl+Insert) with its list of sources and
// the list of goods codes not found, and the production documents' list
// TGaDok. Both work on the invoice window that opened them (the request's
// PickTarget); the work is sales/takeover's.
#pragma once

#include "sales/takeover/line_sources.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace sales {

class TPardavimas;

class TPradInsDlg : public QWidget {
    Q_OBJECT
public:
    TPradInsDlg(TPardavimas *invoice, QWidget *parent = nullptr);

    QListWidget *LBox1 = nullptr;  // the sources
    QLabel *ErrorLabel = nullptr;  // "Klaidingi prekių kodai :"
    QListWidget *ErrorList = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // Asks for the file (filter, folder to start in); empty: cancelled.
    // Tests replace it.
    std::function<QString(const QString &filter, const QString &folder)> chooseFile;

    // Runs the selected source.
    void Gerai();
    void FormActivate();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void runFile(takeover::Source source);
    QPointer<TPardavimas> invoice_;
};

class TGaDok : public QWidget {
    Q_OBJECT
public:
    TGaDok(TPardavimas *invoice, QWidget *parent = nullptr);

    QTableWidget *Grid = nullptr;
    // Takes the document of the current row over and hides the list.
    void TakeOverDocument();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QPointer<TPardavimas> invoice_;
    QString typed_;  // incremental search on the number
};

// Opens the production list over the invoice window.
TGaDok *ShowProductionDocuments(TPardavimas *invoice);

void registerTakeOverWindows(core::FormRegistry &registry);

}  // namespace sales
