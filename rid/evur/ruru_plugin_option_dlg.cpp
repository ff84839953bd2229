/*
 * Lets the user edit the options of a set of plug-in tables, merged by option name into one row
 * per name. Edits go from the line edit into m_option_values and the tree, and leave the callers'
 * records alone until OK. accept() then copies the values into the records, passes them to the
 * plug-ins through the manager and stays open if an option comes back with an error text. Because
 * such a refused OK has already changed things outside the dialog, the constructor takes a
 * snapshot of the opening state, and reject() puts it back.
 */
#include "ruru_plugin_option_dlg.h"

#include "ruru_plugin.h"
#include "ruru_util.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <climits>
#include <cstring>

namespace {

constexpr int NAME_COLUMN = 0;
constexpr int SETTING_COLUMN = 1;
// The longest error text read from a plug-in: the size of the buffer it was given.
constexpr int MAX_ERROR_TEXT = 1024;

// A byte string up to its first NUL; a text without one ends at `limit` bytes.
QByteArray up_to_nul(const QByteArray& bytes, int limit)
{
    // The search stays within the smaller of size and limit. With limit 4, "abcdef" gives "abcd",
    // while "ab", NUL, "cd" gives "ab".
    const int size = bytes.size() < limit ? int(bytes.size()) : limit;
    const void* nul = std::memchr(bytes.constData(), '\0', std::size_t(size));
    return bytes.left(nul != nullptr ? int(static_cast<const char*>(nul) - bytes.constData()) : size);
}

}  // namespace

// Both pointers are kept, not copied: the list and its records must outlive the dialog, since
// accept() and reject() write to them.
RURU_PLUGIN_OPTION_DLG::RURU_PLUGIN_OPTION_DLG(RURU_TX_MANAGER* tx_manager,
                                               QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*>* plugins)
    : AFCQ_DIALOG(nullptr), m_tx_manager(tx_manager), m_plugins(plugins)
{
    auto* layout = new QVBoxLayout(this);

    auto* group = new QGroupBox(QStringLiteral("Parameter"), this);
    auto* grid = new QGridLayout(group);
    m_name_label = new QLabel(group);
    grid->addWidget(new QLabel(QStringLiteral("Name:"), group), 0, 0);
    grid->addWidget(m_name_label, 0, 1);
    auto* setting = new QHBoxLayout;
    setting->setSpacing(0);
    m_value_edit = new QLineEdit(group);
    m_browse_button = new QPushButton(QStringLiteral("..."), group);
    m_browse_button->setFixedWidth(m_browse_button->sizeHint().width());
    setting->addWidget(m_value_edit);
    setting->addWidget(m_browse_button);
    grid->addWidget(new QLabel(QStringLiteral("Setting:"), group), 1, 0);
    grid->addLayout(setting, 1, 1);
    m_description_label = new QLabel(group);
    m_description_label->setWordWrap(true);
    grid->addWidget(new QLabel(QStringLiteral("Description:"), group), 2, 0);
    grid->addWidget(m_description_label, 2, 1);
    layout->addWidget(group);

    layout->addWidget(new QLabel(QStringLiteral("Existing parameter settings:"), this));
    m_tree = new QTreeWidget(this);
    m_tree->setRootIsDecorated(false);
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Setting")});
    layout->addWidget(m_tree, 1);

    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                        Qt::Horizontal, this);
    layout->addWidget(m_button_box);

    // The signals are connected before the tree is filled, because the constructor relies on
    // on_selection_changed to load the first option into the fields.
    connect(m_value_edit, &QLineEdit::textChanged, this, &RURU_PLUGIN_OPTION_DLG::on_text_changed);
    connect(m_browse_button, &QPushButton::clicked, this, &RURU_PLUGIN_OPTION_DLG::on_file_browse);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &RURU_PLUGIN_OPTION_DLG::on_selection_changed);
    connect(m_button_box->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            &RURU_PLUGIN_OPTION_DLG::accept);
    connect(m_button_box->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            &RURU_PLUGIN_OPTION_DLG::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &AFCQ_DIALOG::help_button_clicked);

    // Options of one name share one value: the last table's in list order.
    if (m_plugins != nullptr) {
        // One snapshot is appended per table, even for a table without options, so that m_opening
        // and the list keep matching positions for restore_opening_state().
        for (const RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* plugin : *m_plugins) {
            OPENING_STATE opening;
            for (const RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option : plugin->m_user_options) {
                // The snapshot keeps the raw bytes, so a restore is exact; the shown text is
                // decoded and ends at the first NUL. If two tables hold an option of the same name
                // with the values 4 and 8, the dialog shows 8, and OK writes 8 to both.
                opening.values.append(option->m_value);
                m_option_values[option->m_name] = QString::fromLocal8Bit(up_to_nul(option->m_value, INT_MAX));
            }
            // The group's stored options are recorded apart from the records above, as restoring
            // them means emptying the group and adding them again. has_info tells a group with no
            // stored options from a table that has no group.
            if (SDR_TX_PLUGIN_MNEMONICS_INFO* info = plugin->m_info) {
                opening.has_info = true;
                for (int i = 0; i < info->get_user_option_count(); ++i) {
                    const char* name = "";
                    const char* value = "";
                    const char* description = "";
                    SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE type = SDR_PLUGIN_OPTION_STRING;
                    info->get_user_option_at(i, &name, &value, &type, &description);
                    opening.stored.push_back({name, value, description, type});
                }
            }
            m_opening.append(opening);
        }
    }
    for (auto it = m_option_values.constBegin(); it != m_option_values.constEnd(); ++it)
        new QTreeWidgetItem(m_tree, {it.key(), it.value()});

    // With nothing to edit, the field is disabled before its text is touched, so that
    // on_text_changed cannot store a value under the label's "No Selection".
    if (m_tree->topLevelItemCount() == 0) {
        m_browse_button->setEnabled(false);
        m_value_edit->setEnabled(false);
        m_name_label->setText(QStringLiteral("No Selection"));
        m_description_label->clear();
        m_value_edit->clear();
    } else {
        // Making the first row current also selects it, which runs on_selection_changed and fills
        // the name, description and value.
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
        ruru_set_first_field(m_value_edit);
    }
}

RURU_PLUGIN_OPTION_DLG::~RURU_PLUGIN_OPTION_DLG() = default;

QString RURU_PLUGIN_OPTION_DLG::get_option_value(const QString& name)
{
    // Looking up an unknown name adds it to the map with an empty value, which is why this method
    // is not const.
    return m_option_values[name];
}

void RURU_PLUGIN_OPTION_DLG::set_option_value(const QString& name, const QString& value)
{
    // Changes just the dialog's own copy and the visible row; the records get the value in
    // accept().
    m_option_values[name] = value;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (item->text(NAME_COLUMN) == name)
            item->setText(SETTING_COLUMN, value);
    }
}

const RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* RURU_PLUGIN_OPTION_DLG::find_option(const QString& name) const
{
    const RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* found = nullptr;
    if (m_plugins == nullptr)
        return found;
    for (const RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* plugin : *m_plugins) {
        for (const RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option : plugin->m_user_options) {
            if (option->m_name == name) {
                found = option;
                // Leaves the inner loop only, so a later table with the same option name replaces
                // the match. The type and description thus come from the last such table, as the
                // shown value does.
                break;
            }
        }
    }
    return found;
}

QString RURU_PLUGIN_OPTION_DLG::get_option_type(const QString& name) const
{
    const RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option = find_option(name);
    // An unknown name gives an empty type, which on_selection_changed treats as not being a file.
    return option != nullptr ? option->m_type : QString();
}

QString RURU_PLUGIN_OPTION_DLG::get_option_description(const QString& name) const
{
    const RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option = find_option(name);
    return option != nullptr ? option->m_description : QString();
}

void RURU_PLUGIN_OPTION_DLG::on_selection_changed()
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (selected.isEmpty()) {
        m_browse_button->setEnabled(false);
        m_value_edit->setEnabled(false);
        return;
    }
    const QString name = selected.first()->text(NAME_COLUMN);
    // The label must change before the value does: setText below triggers on_text_changed, which
    // stores the text under the label's name. In the other order, the new option's value would
    // overwrite the previously selected option's.
    m_name_label->setText(name);
    m_description_label->setText(get_option_description(name));
    m_value_edit->setText(get_option_value(name));
    m_value_edit->setEnabled(true);
    // A file dialog serves only options that name a file.
    m_browse_button->setEnabled(get_option_type(name) == QLatin1String("file"));
}

void RURU_PLUGIN_OPTION_DLG::on_text_changed(const QString& text)
{
    // A disabled field belongs to no option (nothing is selected, or there is none).
    if (!m_value_edit->isEnabled())
        return;
    // Runs for each change of the text, so the map and the tree row follow the typing and OK has
    // nothing left to collect from the field.
    set_option_value(m_name_label->text(), text);
}

void RURU_PLUGIN_OPTION_DLG::on_file_browse()
{
    // The filter is derived from the option's name. "Symbol file" loses its last five characters
    // and gives "Symbol Files (*.symbol)"; "Memory map file" leaves "Memory map", whose space
    // rules out an extension, so just the "All Files" filter is offered.
    QString stem = m_name_label->text();
    if (stem.right(5).compare(QLatin1String(" file"), Qt::CaseInsensitive) == 0)
        stem.chop(5);
    QStringList filters;
    if (!stem.contains(QLatin1Char(' ')) && !stem.isEmpty())
        filters << stem + QStringLiteral(" Files (*.") + stem.toLower() + QStringLiteral(")");
    filters << QStringLiteral("All Files (*.*)");

    AFCQ_FILE_DLG dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(filters);
    // The round trip through the local encoding preselects the name as accept() would store it,
    // with characters that encoding lacks already replaced.
    dialog.selectFile(QString::fromLocal8Bit(m_value_edit->text().toLocal8Bit()));
    dialog.setWindowTitle(QStringLiteral("Select File"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return;
    m_value_edit->setText(files.first());
    // setText emits no signal when the text is unchanged, so the path is also stored directly.
    set_option_value(m_name_label->text(), files.first());
}

void RURU_PLUGIN_OPTION_DLG::accept()
{
    // Without a list or a manager there is nothing to write to, so OK just closes the dialog and
    // m_written stays false.
    if (m_plugins == nullptr || m_tx_manager == nullptr) {
        AFCQ_DIALOG::accept();
        return;
    }
    for (RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* plugin : *m_plugins) {
        for (RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option : plugin->m_user_options) {
            option->m_value = get_option_value(option->m_name).toLocal8Bit();
            // Old messages must go before the new attempt, or an error from an earlier OK would
            // count as a refusal again below.
            option->m_error.clear();
        }
    }
    // Set before the outcome is known: even a refused OK has changed the records, and a later
    // Cancel has to undo that.
    m_written = true;
    m_tx_manager->set_plugin_user_options(*m_plugins);

    bool refused = false;
    for (const RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* plugin : *m_plugins) {
        for (const RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option : plugin->m_user_options) {
            // The plug-in is not trusted to end its text inside the buffer it was given.
            const QByteArray error = up_to_nul(option->m_error, MAX_ERROR_TEXT);
            if (error.isEmpty())
                continue;
            // Selects the refused option's row first, so that its name and value are in the fields
            // behind the message box. With several errors the boxes come one after another, and
            // the last refused option stays selected.
            for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
                if (m_tree->topLevelItem(i)->text(NAME_COLUMN) == option->m_name)
                    m_tree->setCurrentItem(m_tree->topLevelItem(i));
            }
            ruru_show_plugin_text(QString::fromLocal8Bit(error));
            refused = true;
        }
    }
    // The dialog stays open for a correction, with the refused values still in the records until
    // the next OK or Cancel.
    if (refused)
        return;
    AFCQ_DIALOG::accept();
}

void RURU_PLUGIN_OPTION_DLG::reject()
{
    // Before a first OK, edits exist just in the dialog's own map, so Cancel has nothing to undo.
    if (m_written)
        restore_opening_state();
    AFCQ_DIALOG::reject();
}

void RURU_PLUGIN_OPTION_DLG::restore_opening_state()
{
    // A refused OK has written its values into the records, the groups' stored options and
    // the plug-ins, some of which may have taken them while another refused. Put back what
    // they held when the dialog opened, and hand each plug-in that was given other values its
    // opening values again.
    QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*> given_other_values;
    // Tables and options are paired with their snapshots by position, so neither list may be
    // reordered while the dialog is open. m_plugins cannot be null here, as m_written is set only
    // after accept() has checked it.
    for (int p = 0; p < m_plugins->size() && p < m_opening.size(); ++p) {
        RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* plugin = m_plugins->at(p);
        const OPENING_STATE& opening = m_opening.at(p);
        bool changed = false;
        for (int o = 0; o < plugin->m_user_options.size() && o < opening.values.size(); ++o) {
            RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option = plugin->m_user_options[o];
            // The comparison has to come before the assignment that overwrites the value. One
            // differing option is enough to hand the whole table back to its plug-in.
            changed = changed || option->m_value != opening.values.at(o);
            option->m_value = opening.values.at(o);
        }
        if (changed)
            given_other_values.append(plugin);
    }
    if (!given_other_values.isEmpty() && m_tx_manager != nullptr)
        m_tx_manager->set_plugin_user_options(given_other_values);
    // A second pass, after the manager call: that call can leave new error texts and rewrite the
    // groups' stored options, so clearing and rebuilding them must come last.
    for (int p = 0; p < m_plugins->size() && p < m_opening.size(); ++p) {
        RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* plugin = m_plugins->at(p);
        const OPENING_STATE& opening = m_opening.at(p);
        for (RURU_TX_MANAGER::RURU_PLUGIN_USER_OPTION* option : plugin->m_user_options)
            option->m_error.clear();
        if (!opening.has_info || plugin->m_info == nullptr)
            continue;
        // Emptied first, so that re-adding the recorded options in their old order leaves no
        // duplicates.
        plugin->m_info->reset_user_option();
        for (const STORED_OPTION& stored : opening.stored)
            plugin->m_info->add_user_option(stored.name.c_str(), stored.value.c_str(), stored.type,
                                            stored.description.c_str());
    }
    // The opening state is in place again, so another reject() would not repeat the work.
    m_written = false;
}
