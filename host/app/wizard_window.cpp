/*
 * Turns the words after --wizard into checked options, feeds them to a private RURU_WIZARD session
 * and shows that session's editor in a plain Qt window. brimlow_open_wizard drives the order:
 * parse, construct, open, show. The constructor builds the widgets alone; open() fills the
 * session, makes the document and the frame, and then sets m_open, which the editing slots and OK
 * test first. Edits go to the session and end in refresh(), while OK checks, asks, writes the
 * files and leaves through finish().
 */
#include "wizard_window.h"

#include "msg_base.h"
#include "ruru_view.h"
#include "ruru_wizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// A view hint: rebuild the node list.
constexpr int REBUILD_NODE_LIST = 0x10000001;

// What the session takes, so that the line is refused before the window opens.
constexpr int MAX_DEPTH = 131072;
// The smallest depth other than 0, which parse() lets through separately.
constexpr int MIN_DEPTH = 64;
// Compared as exact text, so "Brook" is taken and "brook" is refused.
constexpr const char* RAM_TYPES[] = {"Auto", "Brook", "Creek", "Pebble", "Gravel", "Lake", "Bay"};

// Both limits are allowed values. Text with trailing letters such as "12k", or beyond the range of
// int, fails in toInt, and *value then keeps what it held.
bool number(const QString& text, int low, int high, int* value)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < low || n > high)
        return false;
    *value = n;
    return true;
}

}  // namespace

// Builds the result in a local copy and hands it over only at the end, so a refused line leaves
// *options as it was. Repeating an option overwrites its earlier value, except for --node and
// --condition, which add to their lists.
bool BRIMLOW_WIZARD_OPTIONS::parse(const QStringList& args, BRIMLOW_WIZARD_OPTIONS* options, QString* error)
{
    BRIMLOW_WIZARD_OPTIONS o;
    // Returns false so that a caller can store the reason and leave in one statement; error must
    // not be null.
    auto fail = [error](const QString& why) {
        *error = why;
        return false;
    };
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        return fail(QStringLiteral("--wizard needs the folder the logic is written to"));
    o.folder = args.first();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool has_value = i + 1 < args.size();
        // Only a look ahead: i moves on when an option takes the value, so a flag leaves the next
        // word to be read as an option of its own.
        const QString value = has_value ? args[i + 1] : QString();
        // Steps over the value only once it is accepted. The message can use a because it refers
        // to the option's own element, whatever i becomes.
        auto needs_number = [&](int low, int high, int* out) {
            if (!has_value || !number(value, low, high, out))
                return fail(QStringLiteral("%1 needs a number from %2 to %3").arg(a).arg(low).arg(high));
            ++i;
            return true;
        };
        if (a == QLatin1String("--trigger-in")) {
            o.trigger_in = true;
        } else if (a == QLatin1String("--trigger-out")) {
            o.trigger_out = true;
        } else if (a == QLatin1String("--record-discontinuities")) {
            o.record_discontinuities = true;
        } else if (a == QLatin1String("--levels")) {
            if (!needs_number(1, 10, &o.levels))
                return false;
        } else if (a == QLatin1String("--depth")) {
            if (!needs_number(0, MAX_DEPTH, &o.depth))
                return false;
            // The range check above admits 0 to 131072; this cuts out 1 to 63. So 0 and 64 pass,
            // and 63 is refused.
            if (o.depth != 0 && o.depth < MIN_DEPTH)
                return fail(QStringLiteral("--depth needs 0 or a number from %1 to %2, not %3")
                                .arg(MIN_DEPTH)
                                .arg(MAX_DEPTH)
                                .arg(o.depth));
        } else if (a == QLatin1String("--segment-size")) {
            // Only the plain range is checked here, because --depth may still follow. The
            // comparison after the loop uses the final depth: with 128, a segment size of 64
            // passes and 65 is refused.
            if (!needs_number(0, MAX_DEPTH, &o.segment_size))
                return false;
        } else if (a == QLatin1String("--data-nodes")) {
            if (!needs_number(0, 4096, &o.data_nodes))
                return false;
        } else if (a == QLatin1String("--trigger-nodes")) {
            if (!needs_number(0, 4096, &o.trigger_nodes))
                return false;
        } else if (!has_value || value.startsWith(QLatin1String("--"))) {
            // The flags and numeric options must be handled before this branch. The options below
            // it can then read args[++i] without a bounds check, since a following word is known
            // to exist and not to start with "--".
            return fail(QStringLiteral("unknown or incomplete wizard option %1").arg(a));
        } else if (a == QLatin1String("--name")) {
            // The name is passed to hdl_module_name, whose result becomes the name of a .v file.
            if (!QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$")).match(value).hasMatch())
                return fail(QStringLiteral("--name needs an identifier (letters, digits, _), not %1").arg(value));
            o.name = args[++i];
        } else if (a == QLatin1String("--ram")) {
            // The session takes any other text as Auto: a typing error would go unnoticed.
            QStringList names;
            // The message lists the same names the check uses, so a type added to RAM_TYPES
            // appears in both.
            for (const char* name : RAM_TYPES)
                names << QString::fromLatin1(name);
            if (!names.contains(value))
                return fail(QStringLiteral("--ram needs one of %1, not %2").arg(names.join(QStringLiteral(", ")), value));
            o.ram = args[++i];
        } else if (a == QLatin1String("--storage-qualifier")) {
            // Taken as it stands; open() reports it if the session refuses it.
            o.storage_qualifier = args[++i];
        } else if (a == QLatin1String("--node")) {
            o.nodes << args[++i];
        } else if (a == QLatin1String("--condition")) {
            // LEVEL=EXPRESSION, levels counted from 1 as the editor names them.
            const int eq = value.indexOf(QLatin1Char('='));
            int level = 0;
            if (eq < 0 || !number(value.left(eq), 1, 10, &level))
                return fail(QStringLiteral("--condition needs LEVEL=EXPRESSION with a level from 1 to 10"));
            // Whether the level lies within --levels is left to open(), as that option may come
            // later on the line.
            o.conditions.append({level - 1, value.mid(eq + 1)});
            ++i;
        } else {
            return fail(QStringLiteral("unknown wizard option %1").arg(a));
        }
    }
    // Segments share the depth, two at least.
    if (o.segment_size != 0 && o.segment_size > o.depth / 2)
        return fail(QStringLiteral("--segment-size needs at most half the sample depth %1 (two segments), not %2")
                        .arg(o.depth)
                        .arg(o.segment_size));
    *options = o;
    return true;
}

// Makes no session, document or frame: those steps can fail, and open() can return a reason where
// a constructor cannot.
BRIMLOW_WIZARD_WINDOW::BRIMLOW_WIZARD_WINDOW(const BRIMLOW_WIZARD_OPTIONS& options, QWidget* parent)
    : QWidget(parent), m_options(options), m_wizard(std::make_unique<RURU_WIZARD>())
{
    setWindowTitle(QStringLiteral("Brimlow - Logic Analyser Wizard"));
    auto* top = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Nodes:"), this));
    m_node_edit = new QLineEdit(this);
    m_node_edit->setPlaceholderText(QStringLiteral("names, separated by spaces"));
    bar->addWidget(m_node_edit, 1);
    m_insert = new QPushButton(QStringLiteral("&Insert"), this);
    bar->addWidget(m_insert);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("Condition:"), this));
    // Stays empty until open() calls fill_conditions(), which takes the number of levels from the
    // session.
    m_condition = new QComboBox(this);
    bar->addWidget(m_condition);
    m_advanced = new QCheckBox(QStringLiteral("&Advanced"), this);
    bar->addWidget(m_advanced);
    top->addLayout(bar);

    // An empty host widget; open() and refresh() pass it to create_frame().
    m_editor = new QWidget(this);
    top->addWidget(m_editor, 1);

    auto* buttons = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    buttons->addWidget(m_status, 1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    top->addLayout(buttons);

    connect(m_insert, &QPushButton::clicked, this, &BRIMLOW_WIZARD_WINDOW::on_insert_clicked);
    connect(m_node_edit, &QLineEdit::returnPressed, this, &BRIMLOW_WIZARD_WINDOW::on_insert_clicked);
    // qOverload names the int form of the signal, which Qt 5 also offers with a text argument.
    connect(m_condition, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &BRIMLOW_WIZARD_WINDOW::on_condition_changed);
    connect(m_advanced, &QCheckBox::toggled, this, &BRIMLOW_WIZARD_WINDOW::on_advanced_toggled);
    connect(m_ok, &QPushButton::clicked, this, &BRIMLOW_WIZARD_WINDOW::on_ok_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &BRIMLOW_WIZARD_WINDOW::on_cancel_clicked);
    resize(1000, 700);
}

BRIMLOW_WIZARD_WINDOW::~BRIMLOW_WIZARD_WINDOW()
{
    // Runs before the base class deletes the child widgets, so m_editor still exists while the
    // frame is taken down. This is also reached after a failed open(), when the document and frame
    // may not have been made.
    m_wizard->destroy_triggers();
    m_wizard->destroy_frame();
    m_wizard->destroy_document();
}

// Works in a fixed order: session, values, conditions, document, frame. A refusal returns at once
// with m_open still false, and the window is then of no use but to be deleted, as
// brimlow_open_wizard does.
bool BRIMLOW_WIZARD_WINDOW::open(QString* error)
{
    RURU_WIZARD& w = *m_wizard;
    if (w.create_session() == nullptr) {
        *error = QStringLiteral("cannot create the wizard's session");
        return false;
    }
    const BRIMLOW_WIZARD_OPTIONS& o = m_options;
    w.initialize_trigger_level(o.levels);
    w.initialize_segment_size(o.segment_size);
    w.initialize_sample_depth(o.depth);
    w.initialize_data_nodes_allocated(o.data_nodes);
    w.initialize_trigger_nodes_allocated(o.trigger_nodes);
    w.initialize_trigger_in(o.trigger_in);
    w.initialize_trigger_out(o.trigger_out);
    w.initialize_record_data_discontinuities(o.record_discontinuities);
    if (!w.initialize_storage_qualifier_type(o.storage_qualifier)) {
        *error = QStringLiteral("the storage qualifier is OFF or PORT, not %1").arg(o.storage_qualifier);
        return false;
    }
    w.initialize_ram_type(o.ram);
    for (const auto& condition : o.conditions) {
        // Levels count from 0 here and from 1 in the message: with --levels 2, condition 3 is
        // stored as 2, is refused and is reported as 3.
        if (condition.first >= o.levels) {
            *error = QStringLiteral("condition %1 is beyond the %2 level(s)").arg(condition.first + 1).arg(o.levels);
            return false;
        }
        QString why;
        if (!w.initialize_advanced_trigger_expression(condition.first, condition.second, &why)) {
            *error = QStringLiteral("condition %1: %2").arg(condition.first + 1).arg(why);
            return false;
        }
    }
    if (!w.create_document()) {
        *error = QStringLiteral("cannot open the wizard's document");
        return false;
    }
    w.create_frame(m_editor);
    // Must come before the calls below: on_insert_clicked() and on_condition_changed() return at
    // once while it is false.
    m_open = true;
    if (!o.nodes.isEmpty()) {
        // Start-up nodes take the same path as typed ones, so a --node value with a space or comma
        // in it counts as several names. A refused name shows in the status line and does not make
        // open() fail.
        m_node_edit->setText(o.nodes.join(QLatin1Char(' ')));
        on_insert_clicked();
    }
    fill_conditions();
    return true;
}

void BRIMLOW_WIZARD_WINDOW::fill_conditions()
{
    int levels = 0;
    m_wizard->get_trigger_level(&levels);
    // Clearing and filling the box changes its current index, which would run
    // on_condition_changed() halfway through. With the signal held back, the slot is called once
    // by hand at the end.
    const QSignalBlocker block(m_condition);
    m_condition->clear();
    for (int l = 0; l < levels; ++l)
        m_condition->addItem(QString::number(l + 1));
    m_condition->setCurrentIndex(0);
    on_condition_changed(0);
}

void BRIMLOW_WIZARD_WINDOW::refresh()
{
    // The embedded frame has no update connection: the view and canvas are refreshed here.
    if (RURU_VIEW* view = m_wizard->get_view())
        view->on_update(nullptr, REBUILD_NODE_LIST);
    // The same call, with the same host widget, that open() made for the first display.
    m_wizard->create_frame(m_editor);
}

void BRIMLOW_WIZARD_WINDOW::on_insert_clicked()
{
    if (!m_open)
        return;
    // Splits at runs of blanks and commas: " a, b  c" gives a, b and c, with the empty piece
    // before the first blank dropped.
    const QStringList names =
        m_node_edit->text().split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return;
    QStringList refused;
    // One action encloses the whole list of names. A refused name does not end the loop, so
    // end_action() is reached whatever insert_node() returns.
    m_wizard->begin_action();
    for (const QString& name : names)
        if (!m_wizard->insert_node(name))
            refused << name;
    m_wizard->end_action();
    m_node_edit->clear();
    // An empty text also wipes the message of an earlier insert or OK.
    m_status->setText(refused.isEmpty() ? QString()
                                        : QStringLiteral("Not inserted: %1").arg(refused.join(QLatin1Char(' '))));
    refresh();
}

// The box reports -1 when it has no current entry; such an index must not reach the session.
void BRIMLOW_WIZARD_WINDOW::on_condition_changed(int index)
{
    if (!m_open || index < 0)
        return;
    m_wizard->set_trigger_level(index);
    // The tick only mirrors the session here. Unblocked, it would run on_advanced_toggled() and
    // write the same state back as an edit.
    const QSignalBlocker block(m_advanced);
    m_advanced->setChecked(m_wizard->is_advanced_trigger(index));
    refresh();
}

void BRIMLOW_WIZARD_WINDOW::on_advanced_toggled(bool on)
{
    const int level = m_condition->currentIndex();
    if (!m_open || level < 0)
        return;
    m_wizard->begin_action();
    m_wizard->set_advanced_trigger(level, on);
    m_wizard->end_action();
    refresh();
}

// Each refusal sets the code to 1, says why in the status line and leaves the window open, so the
// user can correct the matter and press OK again.
void BRIMLOW_WIZARD_WINDOW::on_ok_clicked()
{
    if (!m_open)
        return;
    // Tested before the folder is made, so an incomplete condition leaves the disk untouched.
    if (!m_wizard->is_advanced_trigger_complete(-1)) {
        m_status->setText(QStringLiteral("An advanced condition is not complete: connect its objects to the result."));
        m_code = 1;
        return;
    }
    // mkpath also makes missing parent folders, and succeeds when the folder is there already.
    if (!QDir().mkpath(m_options.folder)) {
        m_status->setText(QStringLiteral("Cannot make the folder %1").arg(m_options.folder));
        m_code = 1;
        return;
    }
    // Logic written before, by this run or another, is replaced only when the user says so.
    const QStringList existing = existing_files();
    // With nothing to replace, the question is not asked.
    if (!existing.isEmpty() && !may_replace(existing)) {
        m_status->setText(QStringLiteral("Not written: %1 exists already").arg(existing.join(QStringLiteral(", "))));
        m_code = 1;
        return;
    }
    // Emptied before the attempt, so a failed write does not leave the list of an earlier OK
    // behind.
    m_written.clear();
    // OK can be pressed again when the window does not end the application; the triggers of the
    // previous round are dropped before new ones are made.
    m_wizard->destroy_triggers();
    QString why;
    const bool written = m_wizard->create_triggers(m_options.name, m_options.folder, &why);
    if (!written) {
        m_status->setText(QStringLiteral("Could not write the logic of every advanced condition. %1").arg(why));
        m_code = 1;
        return;
    }
    // What was written: the files of the advanced levels, now there.
    m_written = existing_files();
    m_status->setText(m_written.isEmpty() ? QStringLiteral("No advanced condition: no logic to write")
                                          : QStringLiteral("Written: %1").arg(m_written.join(QStringLiteral(", "))));
    for (const QString& file : m_written)
        std::printf("%s\n", qPrintable(file));
    // Output into a pipe is held back in blocks; flushing hands the paths to the reader before
    // finish() may end the event loop.
    std::fflush(stdout);
    finish(0);
}

// Serves twice in on_ok_clicked(): before the write to find what would be replaced, after it to
// report what is there. Levels that are not advanced are passed over, even if a file with their
// name exists.
QStringList BRIMLOW_WIZARD_WINDOW::existing_files() const
{
    QStringList existing;
    int levels = 0;
    m_wizard->get_trigger_level(&levels);
    for (int l = 0; l < levels; ++l) {
        const QFileInfo file(QDir(m_options.folder),
                             RURU_WIZARD::hdl_module_name(m_options.name, l) + QStringLiteral(".v"));
        // Anything else in the file's place refuses the write, and says so.
        if (m_wizard->is_advanced_trigger(l) && file.isFile())
            existing << QDir::toNativeSeparators(file.absoluteFilePath());
    }
    return existing;
}

bool BRIMLOW_WIZARD_WINDOW::may_replace(const QStringList& files) const
{
    MSG_YN question(nullptr);
    // The separator carries the inner quotes and the ends are added around it, giving "a.v",
    // "b.v".
    const std::string names = ("\"" + files.join(QStringLiteral("\", \"")) + "\"").toStdString();
    if (files.size() == 1)
        question.fill_args("File %1!s! already exists. Do you want to replace it?/QHOST_WIZARD_REPLACE", names);
    else
        question.fill_args("Files %1!s! already exist. Do you want to replace them?/QHOST_WIZARD_REPLACE", names);
    // An answer other than yes counts as no.
    return question.show() == MSG_BASE::MSG_YES;
}

void BRIMLOW_WIZARD_WINDOW::on_cancel_clicked()
{
    finish(1);
}

// Does not close the window itself. With m_quit_on_finish off, it only records the code for
// get_code().
void BRIMLOW_WIZARD_WINDOW::finish(int code)
{
    m_code = code;
    if (m_quit_on_finish)
        QCoreApplication::exit(code);
}

void BRIMLOW_WIZARD_WINDOW::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The children have their new sizes already: the frame's panes are shared out again.
    if (m_open && isVisible())
        m_wizard->resize_frame();
}

void BRIMLOW_WIZARD_WINDOW::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first resize waits until control is back in the event loop, after the show has been
    // handled. Passing this as context drops a pending timer if the window is deleted first.
    if (m_open)
        QTimer::singleShot(0, this, [this] {
            m_wizard->resize_frame();
            // The frame arranges its canvas on a 10 ms timer after the resize; this one, started
            // later with the same delay, runs after it: from then on the window shows what a user
            // sees, and a script may look at it.
            QTimer::singleShot(10, this, [this] { m_settled = true; });
        });
}

void BRIMLOW_WIZARD_WINDOW::closeEvent(QCloseEvent* event)
{
    // Closing the window is Cancel.
    QWidget::closeEvent(event);
    finish(1);
}

// The window has no parent, so it belongs to the caller once returned; if open() fails it is
// deleted here and the reason stays in *error.
QWidget* brimlow_open_wizard(const QStringList& args, QString* error)
{
    BRIMLOW_WIZARD_OPTIONS options;
    if (!BRIMLOW_WIZARD_OPTIONS::parse(args, &options, error))
        return nullptr;
    auto* window = new BRIMLOW_WIZARD_WINDOW(options);
    if (!window->open(error)) {
        delete window;
        return nullptr;
    }
    window->set_quit_on_finish(true);
    window->show();
    return window;
}
