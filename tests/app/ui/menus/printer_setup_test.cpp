// "Apdorojimas" -> "Spausdinimo parametrai" (Ctrl+F10) in the program's main
// window on a computer with no printer installed: the platform's print
// dialog comes up; its printer (a PDF file, the only one there) and, under
// "Properties", the paper (A5 lying) are chosen by clicks and keys; the next
// print of a window, its PDF in the work folder, is on that paper. Cancelled,
// the dialog changes nothing.
#include "program_window.h"

#include "core/prompter.h"
#include "core/ui/printer_setup.h"
#include "platform/process/launcher.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class PrinterSetup : public programwindow::ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        process::setLauncher(&launcher_);
        // The dialogs here are the test's to answer.
        watch_->stop();
    }
    void TearDown() override {
        core::resetPrinterSetup();
        process::setLauncher(nullptr);
        ProgramWindow::TearDown();
    }
    // A click the dialog in hand answers with a window of its own: sent once
    // the step's own turn of the event loop is over.
    static void clickLater(QAbstractButton *b) {
        QPointer<QAbstractButton> button(b);
        QTimer::singleShot(0, [button] {
            if (button) QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        });
    }
    void activateMain() {
        main_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    }
    static QPushButton *buttonOf(QWidget *dialog, const QString &text) {
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == text) return b;
        return nullptr;
    }
    // The paper of every page of a PDF, in points, as "width x height".
    static QStringList papers(const QString &pdf) {
        QFile f(pdf);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QString text = QString::fromLatin1(f.readAll());
        QStringList out;
        static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
        for (auto m = box.globalMatch(text); m.hasNext();) {
            const auto one = m.next();
            out << QStringLiteral("%1 x %2").arg(qRound(one.captured(1).toDouble())).arg(qRound(one.captured(2).toDouble()));
        }
        return out;
    }
    // The rent tariffs window's print (Ctrl+F9): the PDF it wrote.
    QString printTariffs() {
        activateMain();
        programwindow::clickMenuItem(*main_, programwindow::moduleItem(*main_, core::Module::Rent,
                                                                       core::ModuleTop::Operacijos,
                                                                       QStringLiteral("&3. Nuomos išlaidų tarifai")));
        prompter_.asked.clear();
        activateMain();
        QTest::keyClick(main_.get(), Qt::Key_F9, Qt::ControlModifier);
        QCoreApplication::processEvents();
        main_->closeAllChildren();
        QCoreApplication::processEvents();
        const QStringList said = prompter_.texts();
        const QString head = QStringLiteral("PDF failas įrašytas:\n");
        for (const QString &t : said)
            if (t.startsWith(head)) return QDir::fromNativeSeparators(t.mid(head.size()).section(u'\n', 0, 0));
        ADD_FAILURE() << "no PDF said: " << said.join(u'|').toStdString();
        return QString();
    }

    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scoped_{&prompter_};
    process::RecordingLauncher launcher_;
};

TEST_F(PrinterSetup, TheChosenPaperIsTheNextPrintsPaper) {
    // Before any set-up: the system's paper, upright.
    const QStringList before = papers(printTariffs());
    ASSERT_FALSE(before.isEmpty());
    const QString upright = before.first();

    // Cancelled: nothing chosen.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            cancel.stop();
            if (QPushButton *b = buttonOf(dialog, QStringLiteral("Cancel"))) clickLater(b);
        }
    });
    cancel.start(20);
    activateMain();
    QTest::keyClick(main_.get(), Qt::Key_F10, Qt::ControlModifier);
    QCoreApplication::processEvents();
    cancel.stop();
    EXPECT_EQ(papers(printTariffs()), QStringList{upright});

    // The printer and, under "Properties", A5 lying; "Print" takes them.
    const QString file = QDir(work_.path()).filePath(QStringLiteral("parametrai.pdf"));
    QStringList printers, seen;
    int step = 0;
    QTimer choose;
    QObject::connect(&choose, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto *dialog = qobject_cast<QPrintDialog *>(modal)) {
            if (step == 0) {
                seen << dialog->windowTitle();
                auto *list = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
                for (int i = 0; list && i < list->count(); ++i) printers << list->itemText(i);
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
                if (name) {
                    QTest::mouseClick(name, Qt::LeftButton);
                    name->selectAll();
                    QTest::keyClicks(name, file);
                }
                ++step;
                clickLater(dialog->findChild<QPushButton *>(QStringLiteral("properties")));
            } else if (step == 2) {
                ++step;
                clickLater(buttonOf(dialog, QStringLiteral("&Print")));
            }
            return;
        }
        if (step == 1 && modal->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"))) {
            seen << modal->windowTitle();
            auto *paper = modal->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
            paper->setFocus();
            QTest::keyClicks(paper, QStringLiteral("A5"));
            auto *lying = modal->findChild<QRadioButton *>(QStringLiteral("landscape"));
            QTest::mouseClick(lying, Qt::LeftButton, {}, QPoint(4, lying->height() / 2));
            ++step;
            clickLater(buttonOf(modal, QStringLiteral("OK")));
        }
    });
    choose.start(20);
    activateMain();
    QTest::keyClick(main_.get(), Qt::Key_F10, Qt::ControlModifier);
    QCoreApplication::processEvents();
    choose.stop();
    ASSERT_EQ(step, 3) << seen.join(u'|').toStdString();
    EXPECT_EQ(printers, QStringList{"Print to File (PDF)"});
    EXPECT_TRUE(core::printsToPdf());
    // A5 is 148 x 210 mm, 420 x 595 points; lying, the width the longer side.
    EXPECT_EQ(papers(printTariffs()), QStringList{"595 x 420"});
    EXPECT_TRUE(prompter_.texts().filter(QStringLiteral("neparengta")).isEmpty());
}

}  // namespace
