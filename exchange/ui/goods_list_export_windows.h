// The goods-list exports of an open stock balance report:
// "Prekių eksportas į "Empirija IMIbank (DOS)" programą" (TfrmEmpirijaDOS)
// and "Prekių eksportas į UAB "Astera" SĄMATOS programą" (TfrmAsteraSamatos,
// from the balances at a date or at detailed prices). "Perkelti duomenis"
// appends the report's goods lines in the code range to the list, lines may
// be removed, "Išsaugoti pakeitimus" writes the list into the chosen folder.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace exchange {

class GoodsListExportWindow : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    ~GoodsListExportWindow() override;
    core::ToolbarState toolbarState() const override { return {}; }
    // The record toolbar and menu do nothing here.
    std::array<bool, core::RecordActionCount> offeredActions() const override { return {}; }

    QLineEdit *Edit1 = nullptr;  // "PrKodas nuo"
    QLineEdit *Edit2 = nullptr;  // "PrKodas iki"
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *EditFailas = nullptr;
    QLabel *LabelAktyvus = nullptr, *LabelKatalogas = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *Button3 = nullptr, *BitBtn11 = nullptr, *BitBtn10 = nullptr, *BitBtn9 = nullptr, *Button2 = nullptr,
                *Button1 = nullptr;

    int source() const { return source_; }
    QString targetFolder() const { return folder_; }
    QList<QByteArray> lines() const { return lines_; }
    QString lastFile() const { return lastFile_; }

    void Button3Click();   // "Perkelti duomenis"
    void BitBtn11Click();  // "Pasirinkti failą"
    void BitBtn10Click();  // "Išsaugoti pakeitimus"
    void BitBtn9Click();   // "Pašalinti įrašą"
    void Button2Click();   // "Ištrinti įrašus"

    // The folder-and-file dialog (tests replace it): the chosen file's full
    // path, empty when cancelled.
    std::function<QString(const QString &folder, const QString &fileName)> chooseFile;

protected:
    GoodsListExportWindow(bool astera, int source, QObject *report, QMdiArea *area, QWidget *parent);
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QObject *findReport() const;
    void showFolder();

    bool astera_;
    int source_;
    QPointer<QObject> report_;
    QPointer<QMdiArea> area_;
    qint64 codeFrom_ = -1, codeTo_ = 2147483647;
    QString folder_, lastFile_;
    QList<QByteArray> lines_;
};

class TfrmEmpirijaDOS : public GoodsListExportWindow {
    Q_OBJECT
public:
    TfrmEmpirijaDOS(QObject *report, QMdiArea *area, QWidget *parent = nullptr);
    QString recordFormName() const override { return QStringLiteral("TfrmEmpirijaDOS"); }
};

class TfrmAsteraSamatos : public GoodsListExportWindow {
    Q_OBJECT
public:
    TfrmAsteraSamatos(int source, QObject *report, QMdiArea *area, QWidget *parent = nullptr);
    QString recordFormName() const override { return QStringLiteral("TfrmAsteraSamatos"); }
};

void registerGoodsListExportWindows(core::FormRegistry &registry);

}  // namespace exchange
