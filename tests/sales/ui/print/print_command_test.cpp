/*
 * Runs the print command of a real invoice window over a stored invoice with one line, and checks
 * what reaches the launcher or is refused with a message. The fixture owns the window and a
 * launcher that records calls, which a test puts in force with a scope object. The modal dialog
 * blocks inside the print call, so its answer has to be queued first.
 */
#include "sales/invoice_fixture.h"

#include "core/open_request.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"
#include "sales/invoice/invoice_layout.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/print_dialog.h"
#include "support/printing_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class PrintCommand : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        addInvoice(1, {{"TpKodas", 5}, {"TPav", "UAB Vienas"}});
        addRow("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 2}, {"PrKiekis", 3}, {"PrSuma", 6}});
        core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
        r.DocumentToOpen = 1;
        r.ListIndexFields = "FaktNr";
        window_ = std::make_unique<sales::TPardavimas>(r);
        // window_ owns the window, so closing it must not delete it as well, or the pointer would
        // dangle and be freed twice.
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void TearDown() override {
        // Destroyed before the base teardown, while the fixture it was opened on still stands.
        window_.reset();
        InvoiceFixture::TearDown();
    }
    // Answers the modal print dialog once it is shown.
    void answerDialog(const QString &blank, int layout) {
        // The zero timer fires in the dialog's own event loop, so this must be called before the
        // blocking recordPrint().
        QTimer::singleShot(0, [this, blank, layout] {
            auto *dlg = dynamic_cast<sales::TSfaktDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            seenBlank_ = dlg->Edit1->text();
            dlg->Edit1->setText(blank);
            dlg->LBox1->setCurrentRow(layout);
            dlg->BitBtn2->click();
        });
    }

    std::unique_ptr<sales::TPardavimas> window_;
    process::RecordingLauncher launcher_;
    QString seenBlank_;
};

TEST_F(PrintCommand, PrintsTheChosenLayoutToAPdfInTheWorkFolder) {
    // The PDF is expected only where no default printer is set.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed";
    process::ScopedLauncher scope(&launcher_);
    answerDialog(QString(), 1);
    window_->recordPrint();
    EXPECT_EQ(seenBlank_, "000001");
    ASSERT_EQ(launcher_.calls.size(), 1u);
    const QFileInfo pdf(launcher_.calls[0].path);
    EXPECT_EQ(pdf.absolutePath(), QFileInfo(work_.path()).absoluteFilePath());
    // Named after the invoice, not after the program.
    EXPECT_TRUE(pdf.fileName().startsWith(QStringLiteral("Faktūra_"))) << pdf.fileName().toStdString();
    EXPECT_GT(pdf.size(), 0);
    EXPECT_EQ(window_->Edit1->text(), "1");  // an empty blank number keeps the number
}

// The waybill edits print as they stand at the print command, though none
// of them was left first; a second print takes the newer text.
TEST_F(PrintCommand, TheWaybillEditsAreReadAtPrintTime) {
    const struct {
        QLineEdit *edit;
        // A pointer to member, so one loop can compare each edit with its own field.
        QString sales::InvoicePrintWindowValues::*value;
    } edits[] = {
        {window_->EditAuto, &sales::InvoicePrintWindowValues::car},
        {window_->EditPakrovimas, &sales::InvoicePrintWindowValues::loading},
        {window_->EditIskrovimas, &sales::InvoicePrintWindowValues::unloading},
        {window_->EditKrovinys1, &sales::InvoicePrintWindowValues::cargo1},
    };
    for (const QString &text : {QStringLiteral("ABC 123"), QStringLiteral("XYZ 9")}) {
        for (const auto &e : edits) {
            e.edit->clear();
            // Keystrokes sent to the edit leave the focus alone, so no editing-finished signal
            // helps the value along.
            QTest::keyClicks(e.edit, text);
        }
        const sales::InvoicePrintWindowValues w = window_->printValues();
        for (const auto &e : edits) EXPECT_EQ(w.*e.value, text) << e.edit->objectName().toStdString();
    }
}

TEST_F(PrintCommand, OnlyConfirmedInvoicesWhenTheOptionIsOn) {
    ini::IniFile(pdbPath()).writeString("SYSTEM", "SpausdintiTikPatvirtinta", "1");
    // The first window was built before the option was written; a new one is made, and the
    // assertion below confirms that it has the option on.
    window_.reset();
    core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
    r.DocumentToOpen = 1;
    r.ListIndexFields = "FaktNr";
    window_ = std::make_unique<sales::TPardavimas>(r);
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(window_->settings().SpausdintiTikPatvirtinta);
    process::ScopedLauncher scope(&launcher_);
    // No answer is queued: the refusal must come before the dialog, which would otherwise wait
    // here.
    window_->recordPrint();
    EXPECT_TRUE(launcher_.calls.empty());
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_EQ(prompter_.texts().last(), "Spausdinti galima tik patvirtintas faktūras.");
}

}  // namespace
