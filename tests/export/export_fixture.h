/*
 * Lets a test export known samples through the real dialog and look at both the file and the
 * messages that come of it. open_capture goes first, since it opens the frame the dialogs sit on
 * and returns the log to export. An ENTRY then passes through export_through_dialog, or through
 * press_ok when the test keeps its own dialog, and take_notices and contents give the outcome.
 * m_seen_messages carries the reading position from one take_notices call to the next.
 * LOG_WITHOUT_SET wraps such a log for the case where the signal set is missing.
 */
#pragma once
// A frame on a setup whose log the capture builder fills, the export dialog run as a user
// runs it, and a log that has lost its signal set.

#include "../view/view_fixture.h"

#include "export_readers.h"
#include "host_test.h"
#include "ruru_export_dlg.h"
#include "ruru_tx_manager.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

// Everything of a real log but its signal set.
class LOG_WITHOUT_SET : public SDR_DATA_LOG {
public:
    // The setters are forwarded as well, so a change made through the wrapper is a change to the
    // wrapped log.
    explicit LOG_WITHOUT_SET(SDR_DATA_LOG* log) : m(log) {}
    const char* get_name() const override { return m->get_name(); }
    bool set_name(const char* name) override { return m->set_name(name); }
    SDR_DATA_SIGNAL_SET* get_signal_set() override { return nullptr; }
    bool is_power_up_trigger() const override { return m->is_power_up_trigger(); }
    bool is_global_temp() const override { return m->is_global_temp(); }
    bool is_acquiring_data() const override { return m->is_acquiring_data(); }
    bool is_data_available(bool flag) const override { return m->is_data_available(flag); }
    int get_sample_depth() const override { return m->get_sample_depth(); }
    int get_segment_size() const override { return m->get_segment_size(); }
    int get_data_trigger_position() const override { return m->get_data_trigger_position(); }
    int get_state_value() const override { return m->get_state_value(); }
    int get_bit(int wire, int sample) const override { return m->get_bit(wire, sample); }
    int get_connection_status(int wire) const override { return m->get_connection_status(wire); }
    bool is_bit_valid(int sample) const override { return m->is_bit_valid(sample); }
    bool is_bit_trigger(int sample) const override { return m->is_bit_trigger(sample); }
    bool is_break_previous(int sample) const override { return m->is_break_previous(sample); }
    const unsigned char* get_packed_bits(int wire) const override { return m->get_packed_bits(wire); }
    const unsigned char* get_packed_valid() const override { return m->get_packed_valid(); }
    int get_number_flags() const override { return m->get_number_flags(); }
    int get_flag_value(int index) const override { return m->get_flag_value(index); }
    int get_number_counters() const override { return m->get_number_counters(); }
    unsigned get_counter_value(int index) const override { return m->get_counter_value(index); }
    // Not forwarded: the wrapped log stays where it is, and the caller is told that nothing was
    // removed.
    bool remove() override { return false; }
    bool end_post_acq_processing() override { return m->end_post_acq_processing(); }
    SDR_DATA_MNEMONICS_TABLE* create_static_plugin_mnemonics_table(int width, int id) override
    {
        return m->create_static_plugin_mnemonics_table(width, id);
    }
    SDR_DATA_MNEMONICS_TABLE* get_static_plugin_mnemonics_table(int id) override
    {
        return m->get_static_plugin_mnemonics_table(id);
    }
    void set_sample_depth(int depth) override { m->set_sample_depth(depth); }
    void set_segment_size(int samples) override { m->set_segment_size(samples); }
    void set_data_trigger_position(int sample) override { m->set_data_trigger_position(sample); }
    void set_state_value(int value) override { m->set_state_value(value); }
    void set_power_up_trigger(bool power_up) override { m->set_power_up_trigger(power_up); }
    void set_acquiring_data(bool acquiring) override { m->set_acquiring_data(acquiring); }
    int get_num_wires() const override { return m->get_num_wires(); }
    const char* get_wire_name_at(int index) const override { return m->get_wire_name_at(index); }
    int get_wire_bit(const char* name, int sample) const override { return m->get_wire_bit(name, sample); }
    bool set_wire_bit(const char* name, int sample, bool value) override { return m->set_wire_bit(name, sample, value); }
    bool set_wire_bits(const char* name, const std::vector<unsigned char>& packed) override
    {
        return m->set_wire_bits(name, packed);
    }
    bool is_sample_valid(int sample) const override { return m->is_sample_valid(sample); }
    bool set_sample_valid(int sample, bool valid) override { return m->set_sample_valid(sample, valid); }
    const std::vector<int>& get_trigger_marks() const override { return m->get_trigger_marks(); }
    const std::vector<int>& get_break_marks() const override { return m->get_break_marks(); }
    bool add_trigger_mark(int sample) override { return m->add_trigger_mark(sample); }
    bool add_break_mark(int sample) override { return m->add_break_mark(sample); }
    void set_flag_values(const std::vector<int>& values) override { m->set_flag_values(values); }
    void set_counter_values(const std::vector<unsigned>& values) override { m->set_counter_values(values); }

private:
    // Borrowed, not owned: the wrapper does not delete it, and the log has to outlive the wrapper.
    SDR_DATA_LOG* m;
};

class ExportFixture : public ViewFixture {
protected:
    // Opens a setup without rows on "clk" and fills its log from the builder.
    SDR_DATA_LOG* open_capture(const host_test::CAPTURE_BUILDER& capture, const char* file = "top.lmx")
    {
        SETUP_INSTANCE instance;
        instance.rows = " ";
        open(write_setup(file, {instance}));
        // Needs the opened setup, whose session supplies the log at index 0 that the builder
        // fills.
        SDR_DATA_LOG* log = capture.build(manager()->get_tx_session(), 0);
        // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(log, nullptr);
        // Comes after the build so that the cache is renewed with the samples already in the log.
        // The same call is needed after a test changes the sample depth.
        manager()->refresh_data_log_cache();
        show_tab(0);
        // Drops the hints that opening the setup may have left, so that a test starts without
        // them.
        take_hints();
        return log;
    }

    // The texts of the OK messages shown since the last call.
    std::vector<std::string> take_notices()
    {
        std::vector<std::string> texts;
        const auto& messages = host_test::messages();
        for (std::size_t i = m_seen_messages; i < messages.size(); ++i)
            if (messages[i].kind == "O")
                texts.push_back(messages[i].text);
        // Moves past messages of other kinds too, so they are not looked at again. With three
        // messages, two of them OK messages, the first call returns two texts and the next call
        // none.
        m_seen_messages = messages.size();
        return texts;
    }

    // What a user would enter. The defaults are the first format with a period of 1 in the first
    // unit, that is CSV and 1 s; format and unit are positions in the combo boxes.
    struct ENTRY {
        QString file;
        int format = 0;
        QString period = QStringLiteral("1");
        int unit = 0;
    };
    // Fills the shown dialog and presses OK; whether it is still open afterwards.
    bool press_ok(RURU_EXPORT_DLG* dialog, const ENTRY& entry)
    {
        dialog->get_file_control()->setText(entry.file);
        dialog->get_format_combo()->setCurrentIndex(entry.format);
        // setText also works on a disabled edit, which lets a test put a bad period under an image
        // format although a user could not type there.
        dialog->get_period_edit()->setText(entry.period);
        dialog->get_unit_combo()->setCurrentIndex(entry.unit);
        dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
        // The click runs its handlers at once; this lets events they have queued take effect
        // before the visibility is read.
        process();
        return dialog->isVisible();
    }
    // One export through the dialog on the log; whether the dialog stayed open.
    bool export_through_dialog(SDR_DATA_LOG* log, const ENTRY& entry)
    {
        // A new dialog for one export, so no entry is left over from an earlier one. It is shown
        // and not run modally, which would block before press_ok could fill it.
        RURU_EXPORT_DLG dialog(log, m_frame.get(), m_frame.get());
        dialog.show();
        return press_ok(&dialog, entry);
    }

    // A file that cannot be opened gives the same empty array as an empty file, so a test that
    // must tell them apart has to check that the file exists.
    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // How many entries of the message list take_notices has gone through.
    std::size_t m_seen_messages = 0;
};

// Ends inside the quotation: a test appends the full path and the closing quote.
inline const char* const SUCCESS_PREFIX = "Successfully exported data to file \"";
// Expected for a log with no samples and also for one without a signal set.
inline const char* const FAILED_TEXT = "Cannot export data -- data log contains no data";
inline const char* const RANGE_TEXT = "Enter a value between 1 and 10000";
