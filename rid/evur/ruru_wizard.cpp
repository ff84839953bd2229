/*
 * Runs a trigger editor on a private data session and turns the result into HDL files. Calls build
 * on each other: create_session makes the data objects, the initialisers fill them,
 * create_document opens an editor manager on them and create_frame puts the widgets on that
 * manager. create_triggers then commits the edited setup and writes the logic of the advanced
 * levels. The forwards use m_manager directly, so they are valid only between create_document and
 * destroy_document. Levels are counted from 0 in the calls and from 1 in messages and module
 * names.
 */
#include "ruru_wizard.h"

#include "ruru_assert.h"
#include "ruru_object_widget.h"
#include "ruru_operator_widget.h"
#include "ruru_session_object.h"
#include "ruru_tx_manager.h"
#include "ruru_view.h"

#include "mem_alloc_sys.h"
#include "sci_advanced_trigger.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QFrame>
#include <QSplitter>
#include <QStackedLayout>
#include <QTimer>
#include <QtGlobal>

namespace {
const char* const SOURCE = "ruru_wizard.cpp";
}

RURU_WIZARD::~RURU_WIZARD()
{
    // The frame goes first because the view and the canvas were built on m_manager, which
    // destroy_document deletes.
    destroy_frame();
    destroy_document();
}

SDR_DATA_TRIGGER* RURU_WIZARD::create_session()
{
    SDR_DATA_MANAGER* repository = SDR_DATA_MANAGER::get_data_repository_manager();
    // The session name is fixed, so one left in the repository by an earlier run is closed before
    // a new one is made under the same name.
    if (SDR_DATA_SESSION* old = repository->find_session(SESSION_NAME))
        repository->close_session(old);
    m_data_session = repository->create_session(SESSION_NAME);
    // Cleared before anything is created, so a step that fails leaves null from there on. The
    // initialisers test these pointers and answer false instead of using objects of the closed
    // session.
    m_data_instance = nullptr;
    m_data_signal_set = nullptr;
    m_data_trigger = nullptr;
    m_levels = 0;
    if (m_data_session == nullptr)
        return nullptr;
    m_data_instance = m_data_session->create_lumiscope_instance("lumi_0");
    if (m_data_instance != nullptr)
        m_data_signal_set = m_data_instance->create_signal_set("set_1");
    if (m_data_signal_set != nullptr)
        m_data_trigger = m_data_signal_set->create_trigger("trig_1");
    return m_data_trigger;
}

// ---------------------------------------------------------------------------------------------
// Initialisers

bool RURU_WIZARD::initialize_trigger_level(int n)
{
    if (m_data_trigger == nullptr)
        return false;
    // Appending nothing counts as success, and a negative n cannot lower the count. With 8 levels
    // appended, 2 more are accepted, while 3 are refused and the count stays at 8.
    if (n < 1)
        return true;
    // The delay and root arrays hold 10 levels: more would be read past their end.
    if (m_levels + n > MAX_LEVELS)
        return false;
    // Appends n levels to those appended so far. The host's new trigger cannot be empty: it
    // is born with the level that the first append stands for, so the trigger is given the
    // count of levels appended rather than n more than it holds (the wizard's "--levels 2"
    // is two levels, not three).
    m_levels += n;
    return m_data_trigger->get_tx_trigger()->set_trigger_level(m_levels) || true;
}

bool RURU_WIZARD::initialize_segment_size(int size)
{
    if (m_data_trigger == nullptr)
        return false;
    SDR_TX_TRIGGER* t = m_data_trigger->get_tx_trigger();
    t->set_segment_size(size);
    // The type follows the size in the same call so that the two agree: 0 gives a normal trigger,
    // any other size a segmented one.
    t->set_trigger_type(size != 0 ? SDR_TRIGGER_SEGMENTED : SDR_TRIGGER_NORMAL);
    return true;
}

bool RURU_WIZARD::initialize_sample_depth(int depth)
{
    if (m_data_signal_set == nullptr)
        return false;
    m_data_signal_set->get_tx_signal_set()->set_sample_depth(depth);
    return true;
}

bool RURU_WIZARD::initialize_data_nodes_allocated(int n)
{
    if (m_data_signal_set == nullptr)
        return false;
    m_data_signal_set->get_tx_signal_set()->set_veltor_data_node_size(n);
    return true;
}

bool RURU_WIZARD::initialize_trigger_nodes_allocated(int n)
{
    if (m_data_signal_set == nullptr || m_data_trigger == nullptr)
        return false;
    m_data_signal_set->get_tx_signal_set()->set_veltor_trigger_node_size(n);
    SDR_TX_TRIGGER* t = m_data_trigger->get_tx_trigger();
    for (int i = 0; i < n; ++i) {
        // For n = 3 the names are acq_trigger_in[0] to acq_trigger_in[2]. The byte array is a
        // named local so that the pointer passed to insert stays valid during the call.
        const QByteArray name = QStringLiteral("acq_trigger_in[%1]").arg(i).toUtf8();
        t->insert(name.constData(), SDR_STYPE_INPUT, SDR_DATA_WIRE_TAP_MODE(0), true);
    }
    return true;
}

bool RURU_WIZARD::initialize_trigger_in(bool on)
{
    if (m_data_signal_set == nullptr)
        return false;
    m_data_signal_set->get_tx_signal_set()->set_trigger_in_enabled(on);
    return true;
}

bool RURU_WIZARD::initialize_trigger_out(bool on)
{
    if (m_data_signal_set == nullptr)
        return false;
    m_data_signal_set->get_tx_signal_set()->set_trigger_out_enabled(on);
    return true;
}

bool RURU_WIZARD::initialize_record_data_discontinuities(bool on)
{
    if (m_data_trigger == nullptr)
        return false;
    m_data_trigger->get_tx_trigger()->set_gap_record_enabled(on);
    return true;
}

bool RURU_WIZARD::initialize_storage_qualifier_type(const QString& type)
{
    if (m_data_trigger == nullptr)
        return false;
    // The match is exact and case-sensitive. Any text but these two returns before the trigger is
    // touched, so the earlier qualifier stays.
    SDR_DATA_STORAGE_QUALIFIER_TYPE value;
    if (type == QLatin1String("OFF"))
        value = SDR_SQTYPE_CONTINUOUS;
    else if (type == QLatin1String("PORT"))
        value = SDR_SQTYPE_INPUT_PORT;
    else
        return false;
    m_data_trigger->get_tx_trigger()->set_storage_qualifier_type(value);
    return true;
}

bool RURU_WIZARD::initialize_advanced_trigger_expression(int level, const QString& expr, QString* error)
{
    if (error != nullptr)
        error->clear();
    if (m_data_trigger == nullptr || !is_level(level))
        return false;
    SDR_TX_TRIGGER* t = m_data_trigger->get_tx_trigger();
    // An empty text or "NONE" asks for the basic condition. The second test lets the call succeed
    // when the setter answers false but the level is basic all the same.
    if (expr.isEmpty() || expr == QLatin1String("NONE"))
        return t->set_trigger_level_basic_condition(level, true) || t->is_trigger_level_basic_condition(level);
    // The level leaves basic mode before the expression is parsed, and this method does not switch
    // it back when the parser refuses the text.
    t->set_trigger_level_basic_condition(level, false);
    std::string message;
    const bool set = m_data_trigger->set_advanced_trigger_expression(level, expr.toUtf8().constData(), false, &message);
    if (!set && error != nullptr)
        *error = QString::fromStdString(message);
    return set;
}

bool RURU_WIZARD::initialize_ram_type(const QString& type)
{
    if (m_data_signal_set == nullptr)
        return false;
    // Each kind is known by two names, for example "Brook" and "Creek". A text that matches none
    // of them is not refused but selects the automatic type.
    SDR_CORVANE_RAM_TYPE value = SDR_RAM_AUTO;
    if (type == QLatin1String("Brook") || type == QLatin1String("Creek"))
        value = SDR_RAM_BROOK;
    else if (type == QLatin1String("Pebble") || type == QLatin1String("Gravel"))
        value = SDR_RAM_PEBBLE;
    else if (type == QLatin1String("Lake") || type == QLatin1String("Bay"))
        value = SDR_RAM_LAKE;
    m_data_signal_set->get_tx_signal_set()->set_ram_type(value);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Document and frame

bool RURU_WIZARD::create_document()
{
    // The root and the session come from mem_new_wrapper and must go back through
    // mem_delete_wrapper, while the manager uses plain new and delete. No member keeps the root;
    // destroy_document gets it back from the session.
    auto* root = mem_new_wrapper<RURU_SESSION_OBJECT>("RURU", SOURCE);
    m_tx_session = mem_new_wrapper<SDR_TX_SESSION>("RURU", SOURCE, root);
    m_tx_session->open_session(m_data_session);
    m_manager = new RURU_TX_MANAGER(nullptr);
    return m_manager->open_document(m_tx_session);
}

void RURU_WIZARD::create_frame(QWidget* parent)
{
    // The widgets are built once. A later call keeps them, updates the canvas and, if needed, sets
    // the layout on the given parent.
    if (m_layout == nullptr) {
        m_layout = new QStackedLayout;
        m_horizontal = new QSplitter(Qt::Horizontal);
        // The splitter is the layout's item 0, which is where destroy_frame looks for the widget
        // to delete.
        m_layout->addWidget(m_horizontal);

        m_vertical = new QSplitter(Qt::Vertical, m_horizontal);
        auto* view_frame = new QFrame(m_vertical);
        view_frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        auto* view_layout = new QStackedLayout(view_frame);
        m_view = new RURU_VIEW(view_frame, m_manager);
        view_layout->addWidget(m_view);
        m_palette = new RURU_OPERATOR_WIDGET(m_vertical);
        m_vertical->addWidget(view_frame);
        m_vertical->addWidget(m_palette);

        auto* canvas_frame = new QFrame(m_horizontal);
        canvas_frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        auto* canvas_layout = new QStackedLayout(canvas_frame);
        m_canvas = new RURU_OBJECT_WIDGET(canvas_frame, m_manager);
        canvas_layout->addWidget(m_canvas);
        // The order of these two calls puts the node list and palette at index 0 and the canvas at
        // index 1. resize_frame relies on it when it gives the first pane its fixed width.
        m_horizontal->addWidget(m_vertical);
        m_horizontal->addWidget(canvas_frame);
    }
    m_canvas->on_update(nullptr, 0x100);
    if (parent != nullptr && parent->layout() != m_layout)
        parent->setLayout(m_layout);
}

void RURU_WIZARD::resize_frame()
{
    if (m_layout == nullptr)
        return;
    QList<int> sizes = m_vertical->sizes();
    if (sizes.count() != 2) {
        // Reading two sizes that are not there would run past the list.
        RURU_REPORT("sizes.count() == 2", SOURCE);
        return;
    }
    // Heights of 300 and 101 give 200 for each pane; the splitter itself spreads the pixel lost in
    // the division.
    const int half = (sizes[0] + sizes[1]) / 2;
    m_vertical->setSizes({half, half});

    sizes = m_horizontal->sizes();
    int total = 0;
    for (int s : sizes)
        total += s;
    // The left pane gets 211 pixels and the canvas the rest, so a total of 1000 becomes 211 and
    // 789.
    m_horizontal->setSizes({211, total - 211});
    m_horizontal->refresh();
    // The timer fires from the event loop, after this method has returned and the new sizes are
    // set. The canvas is the context object, so the call is dropped if the canvas is deleted
    // within the 10 ms.
    QTimer::singleShot(10, m_canvas, &RURU_OBJECT_WIDGET::on_edit_arrange_all_objects);
}

bool RURU_WIZARD::create_triggers(const QString& name, const QString& path, QString* error)
{
    if (m_manager == nullptr || m_manager->get_tx_session() == nullptr || m_data_trigger == nullptr)
        return false;
    // The edited setup is committed and m_data_trigger finalised before the factories are asked
    // for their roots. Keep this order, since the roots below are read from m_data_trigger.
    m_manager->get_tx_session()->commit_session(name.toUtf8().constData());
    SDR_TX_TRIGGER* trigger = m_manager->get_trigger_nodes(-1);
    if (trigger == nullptr)
        return false;
    m_data_trigger->finalize_triggers();
    const int n = trigger->get_trigger_level();
    // m_roots and m_delays hold MAX_LEVELS entries and are indexed up to n - 1 below, so a larger
    // count must stop here.
    if (n > MAX_LEVELS)
        return false;
    for (int l = 0; l < n; ++l) {
        // Clearing the entry drops the root of an earlier run. A null that remains means either a
        // basic level or an advanced one without logic; the writing loop tells them apart by
        // asking the trigger again.
        m_roots[l] = nullptr;
        if (trigger->is_trigger_level_basic_condition(l))
            continue;
        m_advanced_trigger_used = true;
        if (SCI_ADVANCED_TRIGGER_FACTORY* factory = m_data_trigger->get_advanced_trigger_factory(l, false))
            m_roots[l] = factory->get_root();
    }
    // The roots are passed together, with null for basic levels, because the delays are
    // coordinated across the levels. The results land in m_delays, where get_delay reads them.
    SCI_ADVANCED_TRIGGER_UTILITY::set_coordinated_latency_delay(m_roots, m_delays, n);

    bool written = true;
    auto fail = [&](const QString& why) {
        // written is still true only at the first failure, so later ones do not replace the
        // reason. If the levels at index 1 and 3 fail, the text names level 2.
        if (written && error != nullptr)
            *error = why;
        written = false;
    };
    const QByteArray folder = path.toUtf8();
    for (int l = 0; l < n; ++l) {
        const QByteArray module = hdl_module_name(name, l).toUtf8();
        if (m_roots[l] != nullptr) {
            std::string why;
            if (!SCI_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl(m_roots[l], module.constData(),
                                                                           folder.constData(), &why))
                fail(QStringLiteral("Level %1: %2").arg(l + 1).arg(QString::fromStdString(why)));
        } else if (!trigger->is_trigger_level_basic_condition(l)) {
            // An advanced level without a complete condition has no logic to write.
            fail(QStringLiteral("Level %1: the advanced condition is incomplete").arg(l + 1));
        }
    }
    return written;
}

bool RURU_WIZARD::save_document(const char* file)
{
    return m_tx_session != nullptr && m_tx_session->save_session(file);
}

void RURU_WIZARD::destroy_triggers()
{
    // The roots are only forgotten, not deleted, as they were obtained from the trigger's
    // factories. HDL files already written stay on disk.
    for (int i = 0; i < MAX_LEVELS; ++i) {
        m_roots[i] = nullptr;
        m_delays[i] = 0;
    }
    m_advanced_trigger_used = false;
}

void RURU_WIZARD::destroy_frame()
{
    if (m_layout == nullptr)
        return;
    QLayoutItem* item = m_layout->itemAt(0);
    QWidget* widget = item != nullptr ? item->widget() : nullptr;
    if (widget == nullptr)
        RURU_REPORT("widget != NULL", SOURCE);
    // A layout does not own the widgets it arranges, so the splitter is deleted explicitly and
    // takes its child panes with it. A null widget is reported, but the deletion is then a no-op
    // and the cleanup goes on.
    delete widget;
    delete m_layout;
    // A null layout is the sign that no frame exists: create_frame then builds a new one and
    // resize_frame does nothing.
    m_layout = nullptr;
    m_horizontal = nullptr;
    m_vertical = nullptr;
    m_view = nullptr;
    m_palette = nullptr;
    m_canvas = nullptr;
}

void RURU_WIZARD::destroy_document()
{
    if (m_manager != nullptr) {
        // The manager closes its document and goes before the session, which it was opened on.
        m_manager->close_document();
        delete m_manager;
        m_manager = nullptr;
    }
    if (m_tx_session != nullptr) {
        // The root has to be fetched while the session still exists, and it is deleted only after
        // the session that was built on it.
        SDR_TX_TREE_OBJECT* root = m_tx_session->get_root();
        m_tx_session->close_session();
        mem_delete_wrapper(m_tx_session);
        mem_delete_wrapper(root);
        m_tx_session = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Forwards

void RURU_WIZARD::begin_action() { m_manager->begin_action(0, RURU_EDIT_SETUP); }
void RURU_WIZARD::end_action() { m_manager->end_action(RURU_NO_CHECK, 0); }
bool RURU_WIZARD::get_trigger_level(int* count) { return m_manager->get_trigger_level(count, 0); }
bool RURU_WIZARD::get_trigger_level(QString* text) { return m_manager->get_trigger_level(text, -1); }

bool RURU_WIZARD::set_trigger_level(const QString& text)
{
    // The true below says only that the text was handed on, not that the manager accepted it. The
    // same holds for the other setters that end in a fixed true.
    m_manager->set_trigger_level(text);
    return true;
}

bool RURU_WIZARD::set_trigger_level(int level)
{
    // Values 0 to 9 are forwarded; a negative value or 10 is refused without reaching the manager.
    if (!is_level(level))
        return false;
    m_manager->set_wizard_trigger_level(level);
    return true;
}

int RURU_WIZARD::get_sample_depth()
{
    int depth = 0;
    // A failed query reads as 0, so the caller cannot tell it from a stored depth of 0.
    return m_manager->get_sample_depth(&depth, 0) ? depth : 0;
}

bool RURU_WIZARD::get_sample_depth(QString* text) { return m_manager->get_sample_depth(text, -1); }

bool RURU_WIZARD::set_sample_depth(const QString& text)
{
    m_manager->set_sample_depth(text);
    return true;
}

int RURU_WIZARD::get_segment_size() { return m_manager->get_segment_size(); }
bool RURU_WIZARD::get_number_of_segments(QString* text) { return m_manager->get_number_of_segments(text, -1); }

bool RURU_WIZARD::set_number_of_segments(const QString& text)
{
    m_manager->set_number_of_segments(text);
    return true;
}

bool RURU_WIZARD::is_segmented_acquisition_enabled() { return m_manager->is_segmented_acquisition_enabled(-1); }

bool RURU_WIZARD::toggle_segmented_acquisition()
{
    // The current state is asked of the manager on each call and its opposite sent back; no copy
    // is kept here that could go stale. The other toggles work the same way.
    m_manager->set_segmented_acquisition_mode(!is_segmented_acquisition_enabled());
    return true;
}

bool RURU_WIZARD::is_trigger_in_enabled() { return m_manager->is_trigger_in_enabled(-1); }

bool RURU_WIZARD::toggle_trigger_in()
{
    m_manager->enable_trigger_in(!is_trigger_in_enabled());
    return true;
}

bool RURU_WIZARD::is_trigger_out_enabled() { return m_manager->is_trigger_out_enabled(-1); }

bool RURU_WIZARD::toggle_trigger_out()
{
    m_manager->enable_trigger_out(!is_trigger_out_enabled());
    return true;
}

bool RURU_WIZARD::is_record_data_discontinuities_enabled()
{
    return m_manager->is_record_data_discontinuities_enabled(-1);
}

bool RURU_WIZARD::toggle_record_data_discontinuities()
{
    m_manager->enable_data_discontinuities(!is_record_data_discontinuities_enabled());
    return true;
}

int RURU_WIZARD::get_data_nodes_allocated() { return m_manager->get_veltor_data_nodes_allocated(0); }
bool RURU_WIZARD::get_data_nodes_allocated(QString* text) { return m_manager->get_veltor_data_nodes_allocated(text); }
bool RURU_WIZARD::set_data_nodes_allocated(const QString& text) { return m_manager->set_veltor_data_nodes_allocated(text); }
int RURU_WIZARD::get_trigger_nodes_allocated() { return m_manager->get_veltor_trigger_nodes_allocated(0); }
bool RURU_WIZARD::get_trigger_nodes_allocated(QString* text) { return m_manager->get_veltor_trigger_nodes_allocated(text); }
bool RURU_WIZARD::set_trigger_nodes_allocated(const QString& text) { return m_manager->set_veltor_trigger_nodes_allocated(text); }

bool RURU_WIZARD::set_ram_type(const QString& text)
{
    m_manager->set_ram_type(text);
    return true;
}

bool RURU_WIZARD::set_storage_qualifier_type(const QString& text)
{
    m_manager->set_storage_qualifier_type(text);
    return true;
}

// The range test comes first, so a level outside 0 to 9 reads as not advanced and the manager is
// not asked.
bool RURU_WIZARD::is_advanced_trigger(int level) { return is_level(level) && m_manager->is_advanced_trigger(level, 0); }

bool RURU_WIZARD::set_advanced_trigger(int level, bool on)
{
    if (!is_level(level))
        return false;
    m_manager->set_advanced_trigger(level, on);
    return true;
}

bool RURU_WIZARD::insert_node(const QString& name)
{
    return m_manager->insert_node(name, SDR_STYPE_INPUT, SDR_DATA_WIRE_TAP_MODE(0), false);
}

int RURU_WIZARD::insert_nodes(const QString& base, const QStringList& names, int tap, bool flag)
{
    // Any non-zero tap becomes mode 2, so 1 and 2 have the same effect.
    return m_manager->insert_nodes(base, names, SDR_DATA_WIRE_TAP_MODE(tap != 0 ? 2 : 0), flag);
}

bool RURU_WIZARD::toggle_node(int node) { return m_manager->toggle_node(node); }
bool RURU_WIZARD::group_node(int first, int last) { return m_manager->group_node(first, last); }
bool RURU_WIZARD::ungroup_node(int node) { return m_manager->ungroup_node(node); }
int RURU_WIZARD::delete_node(int first, int last) { return m_manager->delete_node(first, last); }

void RURU_WIZARD::create_mnemonic_table(int node, const QString& table, const QStringList& mnemonics,
                                        const QStringList& patterns)
{
    m_manager->create_mnemonic_table(node, table, mnemonics, patterns);
}

// ---------------------------------------------------------------------------------------------
// Own queries

bool RURU_WIZARD::get_ram_type(QString* text, bool flag)
{
    static const char* const with_flag[] = {"Auto", "Creek", "Gravel", "Bay"};
    static const char* const without_flag[] = {"Auto", "Brook", "Pebble", "Lake"};
    // The number indexes both tables, so their order must follow the values the manager returns: 1
    // gives "Creek" with the flag and "Brook" without it. A number outside 0 to 3 leaves *text as
    // it was, although the answer is still true.
    const int type = m_manager->get_corvane_ram_type(0);
    if (type >= 0 && type < 4)
        *text = QString::fromLatin1(flag ? with_flag[type] : without_flag[type]);
    return true;
}

bool RURU_WIZARD::is_port_storage_qualifier_type()
{
    QString text;
    // The comparison is with the manager's own wording, not with the "PORT" that the initialiser
    // takes, so the two texts must change together.
    return m_manager->get_storage_qualifier_type(&text, -1) && text == QLatin1String("Input port");
}

bool RURU_WIZARD::get_trigger_expression(int level, QString* text)
{
    // Cleared before the checks, so the caller gets an empty text with every false. A missing and
    // an empty expression are treated alike.
    text->clear();
    if (m_data_trigger == nullptr || !is_level(level))
        return false;
    const char* expr = m_data_trigger->get_advanced_trigger_expression(level, false);
    if (expr == nullptr || *expr == '\0')
        return false;
    *text = QString::fromUtf8(expr);
    return true;
}

int RURU_WIZARD::get_pipeline_latency(int level)
{
    // A latency of 1 is the answer whenever there is no root to ask: no trigger, a level out of
    // range, or a factory that is missing or empty.
    if (m_data_trigger == nullptr || !is_level(level))
        return 1;
    SCI_ADVANCED_TRIGGER_FACTORY* factory = m_data_trigger->get_advanced_trigger_factory(level, false);
    if (factory == nullptr || factory->get_root() == nullptr)
        return 1;
    return factory->get_root()->get_pipeline_latency();
}

bool RURU_WIZARD::is_advanced_trigger_complete(int level)
{
    // A level of -1 asks about all levels at once.
    if (m_manager == nullptr || (level != -1 && !is_level(level)))
        return false;
    SDR_TX_TRIGGER* trigger = m_manager->get_trigger_nodes(0);
    if (trigger == nullptr)
        return true;
    const int n = qMin(trigger->get_trigger_level(), int(MAX_LEVELS));
    for (int l = 0; l < n; ++l) {
        if (level != -1 && l != level)
            continue;
        // Only advanced levels can be incomplete. A requested level that is basic, or lies beyond
        // the trigger's count, therefore passes: with 3 levels, asking for level 5 answers true.
        if (!m_manager->is_advanced_trigger(l, 0))
            continue;
        SDR_TX_TREE_OBJECT* root = trigger->get_trigger_adv_condition_root(l);
        if (root == nullptr)
            return false;
        std::string text;
        SDR_DATA_MNEMONICS* mnemonics = m_data_session != nullptr ? m_data_session->get_mnemonics() : nullptr;
        // Completeness is tested by building the level's equation; the text is thrown away and
        // only the success counts. The equation takes the level counted from 1.
        if (!root->get_equation(&text, mnemonics, trigger, l + 1, false))
            return false;
    }
    return true;
}

QString RURU_WIZARD::hdl_module_name(const QString& name, int level)
{
    return QStringLiteral("%1_level_%2").arg(name).arg(level + 1);
}

int RURU_WIZARD::get_delay(int level) const
{
    // The delays are 0 until create_triggers fills them and again after destroy_triggers, the same
    // answer as for a level out of range.
    return is_level(level) ? m_delays[level] : 0;
}
