// The canvas's rename, find and locate: the in-place alias editor, the find targets of the
// logic objects, the Find dialog over the canvas, and locating a Node object's design node.

#include "ruru_object_widget_find.h"

#include "hdb_design.h"
#include "msg_location.h"
#include "qui_frame.h"
#include "ruru_assert.h"
#include "ruru_find_dlg.h"
#include "ruru_frame_wnd.h"
#include "ruru_layout_widget.h"
#include "ruru_object.h"
#include "ruru_object_widget.h"
#include "ruru_tx_manager.h"

#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace {

// Passed to ruru_internal_error() by both locate slots as the place of the error.
const char* const SOURCE = "rid/evur/ruru_object_widget";

}  // namespace

// ---- rename ---------------------------------------------------------------------------------

RURU_RENAME_EDIT::RURU_RENAME_EDIT(RURU_OBJECT* object, RURU_OBJECT_WIDGET* canvas, QString text)
    : QLineEdit(canvas), m_text(text), m_object(object)
{
    setFrame(false);
    setText(text);
    setFocus();
}

// The object points back at its open edit through m_rename_edit. The canvas, as Qt parent, can
// destroy the edit at any time, so the pointer is cleared here too, but only while it still names
// this edit; a newer edit's pointer must survive.
RURU_RENAME_EDIT::~RURU_RENAME_EDIT()
{
    if (m_object != nullptr && m_object->m_rename_edit == this)
        m_object->m_rename_edit = nullptr;
}

// Both ways out end in clearFocus(), and focusOutEvent() then does the teardown. Return and Enter
// differ from Escape only in that they first store the text through end_rename().
void RURU_RENAME_EDIT::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        clearFocus();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The commit has to come before clearFocus(): focusOutEvent() clears m_rename_edit and
        // m_object, after which there would be no text left to store.
        if (m_object != nullptr)
            m_object->end_rename();
        clearFocus();
        break;
    default:
        QLineEdit::keyPressEvent(event);
        break;
    }
}

void RURU_RENAME_EDIT::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Cut both directions of the link, so that neither the object nor a late key event can reach
    // the other side while the edit waits for its deletion.
    if (m_object != nullptr && m_object->m_rename_edit == this)
        m_object->m_rename_edit = nullptr;
    m_object = nullptr;
    hide();
    // Deferred, because this runs inside the edit's own event handling, often beneath clearFocus()
    // in keyPressEvent(); a direct delete would return into a destroyed widget.
    deleteLater();
}

// Opens the in-place editor over the object's text, filled with the current alias. Text still
// pending in an earlier edit of the same object is dropped, not stored.
void RURU_OBJECT::start_rename(RURU_OBJECT_WIDGET* canvas)
{
    if (canvas == nullptr)
        return;
    // One open edit per object: the old one goes first, so that it cannot clear the new one.
    if (m_rename_edit != nullptr) {
        RURU_RENAME_EDIT* old = m_rename_edit;
        // Both links are cut before hide(), since hiding a focused widget makes it lose the focus.
        // The focusOutEvent() that follows then finds no object and leaves m_rename_edit alone;
        // its second deleteLater() does no harm.
        m_rename_edit = nullptr;
        old->release_object();
        old->hide();
        old->deleteLater();
    }
    QRect rect;
    get_text_rect(&rect);
    // The text rectangle is in model units, while the edit is a child widget of the canvas and
    // needs client pixels. The conversion is done once, when the edit opens.
    canvas->zoom_to_client(&rect);
    // Shifted after the conversion, so the offset is two pixels at every zoom level.
    rect.translate(-2, -2);
    auto* edit = new RURU_RENAME_EDIT(this, canvas, get_alias());
    m_rename_edit = edit;
    edit->setGeometry(rect);
    edit->show();
    edit->setFocus();
}

// Stores the text of the open edit as the alias, an empty text included. It leaves the edit open:
// closing is the work of focusOutEvent(), which the caller triggers by clearing the focus. Without
// an open edit it does nothing.
void RURU_OBJECT::end_rename()
{
    if (m_rename_edit == nullptr)
        return;
    m_property.set(RURU_STRING_ALIAS, m_rename_edit->text(), RURU_AUTOMATIC_COPY);
    // A rename is an edit like any other: one undo step, the modified mark and a repaint.
    auto* canvas = qobject_cast<RURU_OBJECT_WIDGET*>(m_rename_edit->parentWidget());
    if (canvas != nullptr) {
        canvas->save_undo_state(true);
        canvas->update();
    }
}

void RURU_OBJECT_WIDGET::on_rename()
{
    // The editor belongs to one object, so an empty or a multiple selection is ignored.
    if (get_selection_count() != 1)
        return;
    if (RURU_OBJECT* object = get_selected_item())
        object->start_rename(this);
}

// ---- find -----------------------------------------------------------------------------------

RURU_OBJECT_FIND_TARGET::RURU_OBJECT_FIND_TARGET() = default;
RURU_OBJECT_FIND_TARGET::~RURU_OBJECT_FIND_TARGET() = default;

// Keeps plain pointers to the canvas and the object and does not own them; both must outlive the
// target. It has to be called before the text is asked for, because get_string() uses the object
// without a null check.
void RURU_OBJECT_FIND_TARGET::init(RURU_OBJECT_WIDGET* canvas, RURU_OBJECT* object,
                                   const GEN_BITSET<unsigned int>& kind)
{
    m_object_widget = canvas;
    m_object = object;
    set_type(kind);
}

// Builds the text afresh from the object on each call, so a changed name or alias is picked up.
// The kind must be exactly one category bit: the switch compares the whole set, and a combination
// such as 1 | 8 matches no case. The text is converted to the local 8-bit encoding.
std::string RURU_OBJECT_FIND_TARGET::get_string()
{
    switch (get_type().get_bits()) {
    case NODE_NAME_TYPE:
    case OTHER_NAME_TYPE:
        m_string = m_object->get_name();
        break;
    case BUS_NAME_TYPE:
        m_string = m_object->get_bus_name();
        break;
    case OBJECT_ALIAS_TYPE:
        m_string = m_object->get_alias();
        break;
    case OBJECT_TYPE: {
        const int display = m_object->get_display_type();
        if (display >= 0 && display < RURU_OBJECT::RURU_DISPLAY_TYPE_COUNT)
            m_string = QString::fromLatin1(RURU_OBJECT::DISPLAY_STRING[display]);
        // The display names of comparisons ("Constant Unsigned Less Than") and of the
        // detector do not hold the object type's name; it follows, so that a search for the
        // type ("Comparison") finds them too.
        const int type = m_object->get_type();
        if (type >= 0 && type < RURU_OBJECT::RURU_OBJECT_TYPE_COUNT) {
            // For example, display name "Constant Unsigned Less Than" with type name "Comparison"
            // becomes "Constant Unsigned Less Than (Comparison)". A display name that already
            // contains the type name stays as it is.
            const QString type_name = QString::fromLatin1(RURU_OBJECT::OBJECT_STRING[type]);
            if (!m_string.contains(type_name))
                m_string += QStringLiteral(" (") + type_name + QLatin1Char(')');
        }
        break;
    }
    default:
        break;
    }
    m_std_string = m_string.toLocal8Bit().constData();
    // Copied through c_str() because the member uses its own allocator and is therefore a
    // different string type from std::string.
    return std::string(m_std_string.c_str());
}

// Refreshes the member text and returns a pointer into it. The pointer holds until the next
// get_text() or get_string() call, or until the target is destroyed.
const char* RURU_OBJECT_FIND_TARGET::get_text()
{
    get_string();
    return m_std_string.c_str();
}

// The match offsets are not used: a hit anywhere in the text shows the whole object.
void RURU_OBJECT_FIND_TARGET::find_action(unsigned long, unsigned long)
{
    if (m_object_widget != nullptr)
        m_object_widget->ensure_visible(m_object);
}

// Does nothing; names and aliases are not changed through find targets.
void RURU_OBJECT_FIND_TARGET::replace_action(unsigned long, unsigned long, const char*) {}

// Appends this object's targets in the order name, alias, type, then those of its inputs, depth
// first. If this is the selected object, *start receives the index to search from. Say three
// targets precede it and it adds three, at 3, 4 and 5: going up the start is 2, the last target
// before it; otherwise it is 5, its own last one.
void RURU_OBJECT::add_find_target(UIB_FIND_TARGET_LIST* targets, RURU_OBJECT_WIDGET* canvas,
                                  UIB_FIND_ENGINE::DIRECTION direction, RURU_OBJECT* selected,
                                  unsigned long* start)
{
    const bool is_start = selected == this && start != nullptr;
    if (is_start && direction == UIB_FIND_ENGINE::DIRECTION_UP)
        *start = targets->empty() ? 0 : static_cast<unsigned long>(targets->size() - 1);
    auto add = [&](unsigned int kind) {
        auto* target = new RURU_OBJECT_FIND_TARGET;
        target->init(canvas, this, GEN_BITSET<unsigned int>(kind));
        targets->push_back(target);
    };
    const int type = get_type();
    // At most one name target is added. A node or bus object whose own kind of name is empty falls
    // through to the last test and may still be listed under the other names.
    if (type == RURU_NODE_OBJECT && !get_name().isEmpty())
        add(RURU_OBJECT_FIND_TARGET::NODE_NAME_TYPE);
    else if (type == RURU_BUS_OBJECT && !get_bus_name().isEmpty())
        add(RURU_OBJECT_FIND_TARGET::BUS_NAME_TYPE);
    else if (!get_name().isEmpty())
        add(RURU_OBJECT_FIND_TARGET::OTHER_NAME_TYPE);
    if (!get_alias().isEmpty())
        add(RURU_OBJECT_FIND_TARGET::OBJECT_ALIAS_TYPE);
    // Added unconditionally, so an object has at least one target and the size() - 1 below cannot
    // wrap round.
    add(RURU_OBJECT_FIND_TARGET::OBJECT_TYPE);
    if (is_start && direction != UIB_FIND_ENGINE::DIRECTION_UP)
        *start = static_cast<unsigned long>(targets->size() - 1);
    // Sorted in a copy, so that the order of m_children, which decides the input ports, is not
    // disturbed. Hidden inputs are included too; showing a hit expands them into view.
    QList<RURU_OBJECT*> inputs;
    for (int i = int(m_children.size()) - 1; i >= 0; --i)
        inputs.append(m_children[i]);
    std::sort(inputs.begin(), inputs.end(), ruru_object_compare);
    for (RURU_OBJECT* input : inputs)
        input->add_find_target(targets, canvas, direction, selected, start);
}

// Fills the target list from the roots downwards; inputs are reached by recursion, so starting
// from non-root objects as well would list them twice. *target_index is written only when a
// selected object is met, so the caller must give it a starting value.
void RURU_FIND_DLG::add_object_find_targets(RURU_OBJECT* selected, unsigned long* target_index)
{
    if (m_object_widget == nullptr || m_object_widget->get_object_array() == nullptr)
        return;
    const QList<RURU_OBJECT*>& objects = *m_object_widget->get_object_array();
    QList<RURU_OBJECT*> roots;
    for (int i = int(objects.size()) - 1; i >= 0; --i)
        if (objects[i]->is_root())
            roots.append(objects[i]);
    std::sort(roots.begin(), roots.end(), ruru_object_compare);
    for (RURU_OBJECT* root : roots)
        root->add_find_target(&m_targets, m_object_widget, m_direction, selected, target_index);
    // Up from the very first object: no target lies before it, so the search starts from the
    // end of the list rather than inside the selected object's own texts.
    if (m_direction == UIB_FIND_ENGINE::DIRECTION_UP && selected != nullptr && !roots.isEmpty()
        && roots.first() == selected)
        *target_index = ~0UL;
}

namespace {

// Taking the category flags by reference to a fixed-size array makes the compiler reject a list of
// another length.
RURU_FIND_STATE make_find_state(bool match_case, bool whole_word, bool regular_expression, const QString& direction,
                                const bool (&find_in)[RURU_FIND_STATE::CATEGORY_COUNT], const std::string& text)
{
    RURU_FIND_STATE state;
    state.m_match_case = match_case;
    state.m_whole_words = whole_word;
    state.m_regular_expression = regular_expression;
    state.m_direction = direction;
    for (int i = 0; i < RURU_FIND_STATE::CATEGORY_COUNT; ++i)
        state.m_find_in[i] = find_in[i];
    state.m_find_text = text.c_str();
    return state;
}

}  // namespace

RURU_FIND_STATE RURU_OBJECT_WIDGET::get_find_state() const
{
    // The positions are a contract with set_find_state(): 0 node names, 1 bus names, 2 other
    // names, 3 aliases, 4 object types. A change of order must be made in both.
    const bool find_in[RURU_FIND_STATE::CATEGORY_COUNT] = {m_find_node_names, m_find_bus_names, m_find_other_names,
                                                           m_find_object_aliases, m_find_object_types};
    return make_find_state(m_find_match_case, m_find_whole_word, m_find_regular_expression,
                           m_find_direction.isEmpty() ? QStringLiteral("All") : m_find_direction, find_in,
                           m_find_text);
}

void RURU_OBJECT_WIDGET::set_find_state(const RURU_FIND_STATE& state)
{
    m_find_match_case = state.m_match_case;
    m_find_whole_word = state.m_whole_words;
    m_find_regular_expression = state.m_regular_expression;
    m_find_direction = state.m_direction;
    m_find_node_names = state.m_find_in[0];
    m_find_bus_names = state.m_find_in[1];
    m_find_other_names = state.m_find_in[2];
    m_find_object_aliases = state.m_find_in[3];
    m_find_object_types = state.m_find_in[4];
    m_find_text = state.m_find_text.c_str();
}

QWidget* RURU_OBJECT_WIDGET::get_find_parent()
{
    if (m_frame_wnd != nullptr && m_frame_wnd->get_layout_widget() != nullptr
        && m_frame_wnd->get_layout_widget()->get_object_widget() != nullptr)
        return m_frame_wnd->get_layout_widget()->get_object_widget();
    return this;
}

void RURU_OBJECT_WIDGET::on_edit_find()
{
    // The dialog gets a pointer to this local, so it is declared first and thereby outlives the
    // dialog.
    RURU_FIND_STATE state = get_find_state();
    RURU_FIND_DLG dialog(get_find_parent(), m_frame_wnd, false);
    dialog.set_find_state(&state, false);
    dialog.load_find_dlg_state();
    dialog.exec();
    // The dialog saved its choices into state at each Find Next.
    set_find_state(state);
}

// Repeats the last search without showing a dialog: one is built and loaded from the saved state,
// but exec() is not called. With no earlier search text there is nothing to repeat.
void RURU_OBJECT_WIDGET::on_edit_find_next()
{
    if (m_find_text.empty())
        return;
    RURU_FIND_STATE state = get_find_state();
    RURU_FIND_DLG dialog(get_find_parent(), m_frame_wnd, false);
    dialog.set_find_state(&state, false);
    dialog.load_find_dlg_state();
    dialog.on_object_widget_find_next();
}

// ---- locate ---------------------------------------------------------------------------------

namespace {

// Sets the compiler manager and the name manager at each fetch, so that callers need not depend on
// an earlier call having done it. A null manager is passed on for the caller to test.
DBMUI_MANAGER* prepared_dbmui_manager(int id)
{
    DBMUI_MANAGER* manager = DBMUI_MANAGER::get_dbmui_manager(id);
    if (manager != nullptr) {
        manager->set_hdb_cmp_manager(hdb_get_cmp_manager());
        manager->set_ui_name_mgr(hdb_get_ui_name_mgr());
    }
    return manager;
}

}  // namespace

// Tells whether the selection is one named Node object that the design database knows. The cheap
// tests come first, and the database is only asked when they all pass.
bool RURU_OBJECT_WIDGET::can_locate_selection()
{
    if (!m_tx_manager->can_locate() || get_selection_count() != 1)
        return false;
    RURU_OBJECT* object = get_selected_item();
    if (object == nullptr || object->get_type() != RURU_OBJECT::RURU_NODE_OBJECT || object->get_name().isEmpty())
        return false;
    if (is_disabled())
        return false;
    DBMUI_MANAGER* manager = prepared_dbmui_manager(43981);
    if (manager == nullptr)
        return false;
    const char* const client = "RURU_OBJECT_WIDGET::on_update_locate";
    HDB_ACTION_PT_INSTANCE* action_point = manager->get_hdb_cmp_action_pt_instance(client, 0, false, nullptr);
    if (action_point == nullptr)
        return false;
    // Reduced to a bool before the action point is given back, so that the instance pointer is not
    // used after the release.
    const bool found = action_point->get_instance_name(object->get_name().toLocal8Bit().constData()) != nullptr;
    manager->unget_hdb_cmp_action_pt_instance(&action_point, client);
    return found;
}

void RURU_OBJECT_WIDGET::on_update_locate()
{
    // The menu belongs to the frame, so a canvas without the focus must not overwrite the state
    // set for the focused one.
    if (!hasFocus() || m_frame_wnd == nullptr)
        return;
    const bool enabled = can_locate_selection();
    AFCQ_LOCATE_MENU* menu = m_frame_wnd->get_locate_menu();
    for (int i = 0; i < AFCQ_LOCATE_MENU::ACTION_COUNT; ++i)
        if (QAction* action = menu->get_locate_action(i))
            action->setEnabled(enabled);
}

void RURU_OBJECT_WIDGET::on_locate_triggered(CLSID target)
{
    if (!hasFocus() || get_selection_count() != 1 || get_selected_item() == nullptr)
        return;
    // Held in a named variable because constData() points into it and is used further down.
    const QByteArray name = get_selected_item()->get_name().toLocal8Bit();
    QUI_PRJ_UI_MGR* project_ui_mgr = QUI_PRJ_UI_MGR::get_prj_ui_mgr();
    if (project_ui_mgr == nullptr) {
        ruru_internal_error("project_ui_mgr != NULL", SOURCE, 7951);
        return;
    }
    DBMUI_MANAGER* manager = prepared_dbmui_manager(43981);
    if (manager == nullptr || !project_ui_mgr->project_is_open())
        return;
    const char* const client = "RURU_OBJECT_WIDGET::do_locate_triggered";
    HDB_ACTION_PT_INSTANCE* action_point = manager->get_hdb_cmp_action_pt_instance(client, 0, false, nullptr);
    if (action_point == nullptr)
        return;
    auto* schema = new MSG_GEN_LOCATION_SCHEMA;
    const HDB_INSTANCE_NAME* instance = action_point->get_instance_name(name.constData());
    schema->add_object(new MSG_GEN_LOC_NODE(hdb_get_ui_name_mgr()->get_iname_id(instance)));
    // The schema is needed only for the duration of this call and is deleted here. The action
    // point that supplied the instance is given back last.
    qui_locate(target, schema, false);
    delete schema;
    manager->unget_hdb_cmp_action_pt_instance(&action_point, client);
}

void RURU_OBJECT_WIDGET::on_locate_design_file()
{
    if (!hasFocus() || get_selection_count() != 1 || get_selected_item() == nullptr)
        return;
    const QByteArray name = get_selected_item()->get_name().toLocal8Bit();
    QUI_PRJ_UI_MGR* project_ui_mgr = QUI_PRJ_UI_MGR::get_prj_ui_mgr();
    if (project_ui_mgr == nullptr) {
        ruru_internal_error("project_ui_mgr != NULL", SOURCE, 6927);
        return;
    }
    DBMUI_MANAGER* manager = DBMUI_MANAGER::get_dbmui_manager(0);
    if (manager == nullptr || !project_ui_mgr->project_is_open())
        return;
    const char* const client = "ruru_object_widget";
    // The locate menu takes its action point with file type 0 throughout; here 0 applies only to
    // an incremental compile, and 3 otherwise.
    const int file_type = m_tx_manager->is_incremental_compile() ? 0 : 3;
    HDB_ACTION_PT_INSTANCE* action_point = manager->get_hdb_cmp_action_pt_instance(client, file_type, false, nullptr);
    if (action_point == nullptr)
        return;
    // Stays null when the name is not in the database, and then no design file is opened.
    MSG_GEN_LOCATION_SCHEMA* schema = nullptr;
    if (const HDB_INSTANCE_NAME* instance = action_point->get_instance_name(name.constData()))
        schema = hdb_get_design_file_location(instance);
    DBMUI_MANAGER::get_dbmui_manager(43981)->unget_hdb_cmp_action_pt_instance(&action_point, client);
    if (schema != nullptr) {
        schema->set_node_name(name.constData());
        qui_locate_to_design_file(schema, false);
        delete schema;
    }
}
