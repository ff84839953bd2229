// A user sets a detector's pattern through the Object Properties dialog and renames it on the
// canvas: the listing and the equation follow, the setup keeps it over save and reopen, and a
// rename is one undo step that marks the setup modified.

#include "canvas_fixture.h"

#include "ruru_object_widget_find.h"
#include "ruru_property_dlg.h"
#include "sdr_session.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace canvas_xml;

namespace {

// Walks one diagram through the editor as a user would: a setup file is written and loaded, the
// detector in it is edited by mouse and keyboard, and the result is read back from the objects,
// the listing and the equation. open_rows() must come first, since it sets the file that reopen()
// loads and the test later saves over. The detector is looked up by name again after the dialog
// and after the reload, so no pointer is carried across either step.
class PropertyJourneyTest : public CanvasFixture {
protected:
    void open_rows()
    {
        const std::string rows = "<row name=\"a\" type=\"16\"/><row name=\"b\" type=\"16\"/><row name=\"c\" type=\"16\"/>";
        // The type is escaped for XML here, so the loaded name reads "Edge & Level Detector", as
        // the dialog's label must show it. The pattern starts as X so that the later R can only
        // come from the edit.
        const std::string detector = object(attr("type", "Edge &amp; Level Detector") + attr("name", "detector_0")
                                            + attr("pattern", "X") + attr("expanded", "1") + node("c"));
        const std::string diagram = result(gate("Logical Or", gate("Logical And", node("a") + node("b")) + detector));
        // active_set and active_trigger repeat the names of the set and trigger defined inside.
        const std::string instance =
            "<instance name=\"lumi_0\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\">"
            "<signal_set name=\"set_1\" clock=\"clk\" depth=\"128\" ram=\"0\">"
            + rows + "<trigger name=\"trig_1\" position=\"1\" levels=\"1\" sq=\"0\" flow=\"0\">" + rows
            + "<level index=\"0\" basic=\"0\">" + diagram + "</level></trigger></signal_set></instance>";
        m_file = write_setup("properties.lmx", instance);
        reopen();
    }
    void reopen()
    {
        // Needs a frame already open: close_frame() resets m_frame, so open_frame() has to run
        // before a second call.
        open(m_file);
        m_frame->resize(1400, 1100);
        m_frame->show();
        process();
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, true);
        process();
        ASSERT_TRUE(show_level(0));
        settle();
        focus();
    }
    // The condition's equation text as the host asks for it when it compiles.
    std::string stored_equation()
    {
        std::string text;
        root()->get_equation(&text, manager()->get_tx_session()->get_data_session()->get_mnemonics(),
                             manager()->get_trigger_nodes(-1), 0, false);
        return text;
    }
    // Asks the result object, while stored_equation() asks root(), so the test checks both texts
    // after an edit.
    QString listing() { return result_object()->get_equation(false, 0); }
    static QPoint centre(RURU_OBJECT* object) { return object->get_rect().center(); }

    // Set by open_rows(), then overwritten by the test's save, so the second reopen() loads the
    // edited setup.
    QString m_file;
};

TEST_F(PropertyJourneyTest, PatternThroughTheDialogThenSaveReopenAndRename)
{
    open_rows();
    RURU_OBJECT* detector = named(QStringLiteral("detector_0"));
    ASSERT_NE(detector, nullptr);
    // The user clicks the detector and presses Alt+Enter.
    hover(centre(detector));
    press(centre(detector));
    release(centre(detector));
    // Alt+Enter acts on the selection, so the detector must be all that is selected.
    ASSERT_EQ(canvas()->get_selection(), QList<RURU_OBJECT*>{detector});
    bool seen = false;
    // Queued before the key press because key() does not come back while the modal dialog runs;
    // the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<RURU_OBJECT_PROPERTIES_DLG*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, so seen is set after it and checked again
        // outside.
        ASSERT_NE(dialog, nullptr);
        seen = true;
        // Opened on the Parameters tab, its first row the pattern.
        EXPECT_EQ(dialog->m_tab_widget->currentIndex(), 1);
        RURU_PARAMETER_WIDGET* page = dialog->m_parameter_widget;
        EXPECT_EQ(page->m_parameter_name_label->text(), QStringLiteral("Edge & Level Detector Pattern"));
        EXPECT_EQ(page->m_setting_combo->currentText(), QStringLiteral("X"));
        page->m_setting_combo->lineEdit()->selectAll();
        page->m_setting_combo->setEditText(QStringLiteral("R"));
        dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
    });
    key(Qt::Key_Return, Qt::AltModifier);
    process();
    ASSERT_TRUE(seen);
    detector = named(QStringLiteral("detector_0"));
    EXPECT_EQ(detector->m_property[RURU_STRING_PATTERN], QStringLiteral("R"));
    EXPECT_TRUE(listing().contains(QLatin1String("R"))) << listing().toStdString();
    const std::string equation = stored_equation();
    // 'R' is the new pattern and 'c' the detector's one input.
    EXPECT_NE(equation.find("mbpm('R',{'c'})"), std::string::npos) << equation;
    // repaint() paints at once instead of queueing, so the error type is read after a paint with
    // the new pattern.
    canvas()->repaint();
    EXPECT_EQ(canvas()->get_error_type(), RURU_OBJECT::RURU_NO_ERROR);

    // Saved and opened again: the same diagram and equation.
    ASSERT_TRUE(m_frame->save_file(m_file));
    // The old frame goes first, so what the new one shows must come from the file.
    close_frame();
    open_frame();
    reopen();
    EXPECT_EQ(stored_equation(), equation);
    EXPECT_EQ(named(QStringLiteral("detector_0"))->m_property[RURU_STRING_PATTERN], QStringLiteral("R"));

    // F2 renames (the alias): one undo step, and the setup is modified.
    manager()->set_modified_flag(false);
    // The flag has to be down before the rename, or the check after it would prove nothing.
    ASSERT_FALSE(manager()->get_tx_session()->is_modified());
    detector = named(QStringLiteral("detector_0"));
    hover(centre(detector));
    press(centre(detector));
    release(centre(detector));
    // Taken after the click that selects, so only the rename counts towards position + 1.
    const int position = canvas()->get_undo_position();
    key(Qt::Key_F2);
    process();
    auto* edit = canvas()->findChild<RURU_RENAME_EDIT*>();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->hasFocus());
    for (QChar ch : QStringLiteral("go")) {
        // Key code 0 with a text: the line edit inserts the text. The two letters are two key
        // presses but must end up as one undo step.
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &typed);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    process();
    EXPECT_EQ(named(QStringLiteral("detector_0"))->get_alias(), QStringLiteral("go"));
    EXPECT_EQ(canvas()->get_undo_position(), position + 1);
    EXPECT_TRUE(manager()->get_tx_session()->is_modified());
    // The rename edit had the focus; the canvas takes it back before the undo.
    focus();
    canvas()->on_edit_undo();
    EXPECT_TRUE(named(QStringLiteral("detector_0"))->get_alias().isEmpty());
    // The undo takes back the rename alone, not the pattern loaded from the file.
    EXPECT_EQ(named(QStringLiteral("detector_0"))->m_property[RURU_STRING_PATTERN], QStringLiteral("R"));
    EXPECT_TRUE(host_test::internal_errors().empty());
}

}  // namespace
