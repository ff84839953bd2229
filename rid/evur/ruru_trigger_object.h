#pragma once
// Root tree object of one advanced trigger condition: its logic objects and the canvas's
// undo snapshots.

#include "sdr_session.h"

#include <QList>

class RURU_OBJECT;
class RURU_OBJECT_WIDGET;

class RURU_TRIGGER_OBJECT : public SDR_TX_TREE_OBJECT {
public:
    RURU_TRIGGER_OBJECT() = default;
    ~RURU_TRIGGER_OBJECT() override;
    RURU_TRIGGER_OBJECT(const RURU_TRIGGER_OBJECT&) = delete;
    RURU_TRIGGER_OBJECT& operator=(const RURU_TRIGGER_OBJECT&) = delete;

    // The roots of the condition (objects that feed nothing), in list order.
    SDR_TX_TREE_OBJECT* get_child_object(int index) override;
    int get_child_count() const override;
    // A new root object of the condition.
    SDR_TX_TREE_OBJECT* create_child_object(CHILD_OBJECT_TYPE type) override;
    bool delete_child_object(SDR_TX_TREE_OBJECT* child) override;
    // The text of the condition's Result object, for the trigger view asked for; true when
    // it is complete and without error.
    bool get_equation(std::string* out, SDR_DATA_MNEMONICS* mnemonics, SDR_TX_TRIGGER* trigger,
                      int level, bool powerup) override;
    bool duplicate_trigger(bool to_powerup) override;
    // The condition stores nothing of its own: its objects carry the attributes.
    void generate_tree(void* factory) override;
    void set_attribute(const char* key, const char* value) override;
    void get_attributes() override;

    // Every logic object of the condition, roots and inputs alike, in creation order; owned.
    QList<RURU_OBJECT*> m_objects;
    // The canvas's snapshots of the condition (clones of its objects, owned), and its
    // position in them.
    QList<QList<RURU_OBJECT*>*> m_undo_list;
    int m_undo_position = 0;
    // The snapshot that the setup file holds: at it the condition is unmodified. -1 once a new
    // edit has cut it off.
    int m_saved_position = 0;
    // Rebuilt from an expression, every object stands at the origin until the canvas lays
    // the diagram out.
    bool m_arrange_pending = false;
    // The condition kept the stored expression it could not be rebuilt from when the canvas
    // took snapshot 0: it keeps it while its diagram draws what that snapshot draws.
    bool m_kept_at_first = false;
    // The canvases that show the condition. A deletion frees it whatever command, key or script
    // asked for it; going, it tells them, so that none keeps a pointer into it.
    QList<RURU_OBJECT_WIDGET*> m_canvases;
};
