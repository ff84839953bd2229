// Rebuilding a condition's diagram from an expression the host has parsed.

#include "ruru_object.h"

#include "ruru_assert.h"
#include "ruru_trigger_object.h"

namespace {

const char* const SOURCE = "rid/evur/ruru_object";

// Host operation codes to property values; -1 for a code without a mapping.
int comparison_of(int operation)
{
    // Callers test for a negative result and then leave the property unset, so -1 is not stored.
    switch (operation) {
    case SCI_CTYPE_GREATER_THAN: return RURU_OBJECT::RURU_GREATER_THAN;
    case SCI_CTYPE_GREATER_THAN_OR_EQUAL_TO: return RURU_OBJECT::RURU_GREATER_THAN_OR_EQUAL_TO;
    case SCI_CTYPE_LESS_THAN: return RURU_OBJECT::RURU_LESS_THAN;
    case SCI_CTYPE_LESS_THAN_OR_EQUAL_TO: return RURU_OBJECT::RURU_LESS_THAN_OR_EQUAL_TO;
    case SCI_CTYPE_EQUAL_TO: return RURU_OBJECT::RURU_EQUALITY;
    case SCI_CTYPE_NOT_EQUAL_TO: return RURU_OBJECT::RURU_INEQUALITY;
    case SCI_CTYPE_FALSE: return RURU_OBJECT::RURU_COMPARISON_FALSE;
    case SCI_CTYPE_TRUE: return RURU_OBJECT::RURU_COMPARISON_TRUE;
    default: return -1;
    }
}

// And, Or, Xor and the one-input operator (complement or not) of bitwise and logical nodes.
int logic_of(int operation)
{
    switch (operation) {
    case SCI_LTYPE_AND: return 1;
    case SCI_LTYPE_OR: return 2;
    case SCI_LTYPE_XOR: return 3;
    case SCI_LTYPE_NOT: return 0;
    default: return -1;
    }
}

// Numbered differently from logic_of: And is 0 here but 1 there, so the two cannot stand in for
// each other. A NOT has no reduction and gives -1.
int reduction_of(int operation)
{
    switch (operation) {
    case SCI_LTYPE_AND: return 0;
    case SCI_LTYPE_OR: return 1;
    case SCI_LTYPE_XOR: return 2;
    default: return -1;
    }
}

// The property's own numbering, which a stored shift type has to follow: logical 0, rotate 1,
// arithmetic 2.
int shift_type_of(int operation)
{
    switch (operation) {
    case SCI_STYPE_ROTATE: return 1;
    case SCI_STYPE_ARITHMETIC: return 2;
    case SCI_STYPE_LOGICAL: return 0;
    default: return -1;
    }
}

// The mask has bits 0, 5, 9 and 13 set, so nodes of those four kinds answer true. It relies on the
// numeric values of the kinds and must change with them. The range test comes first because
// shifting by a negative count or by 32 and more is undefined. A missing reader gives false.
bool takes_single_bits(const SCI_ADVANCED_TRIGGER_BASE* node)
{
    if (node == nullptr)
        return false;
    const int kind = node->get_kind();
    return kind >= 0 && kind < 32 && ((0x2221u >> kind) & 1u) != 0;
}

}  // namespace

// The pointer must really be a SCI_ADVANCED_TRIGGER_FACTORY, since the cast from void cannot check
// it. The new objects get no positions here; the flag only marks the arrangement as pending.
void RURU_OBJECT::generate_tree(void* factory)
{
    RURU_ADVANCED_TRIGGER_TREE_GENERATOR generator;
    generator.create_advanced_trigger_tree(static_cast<SCI_ADVANCED_TRIGGER_FACTORY*>(factory), this);
    if (m_trigger_object != nullptr)
        m_trigger_object->m_arrange_pending = true;
}

bool RURU_ADVANCED_TRIGGER_TREE_GENERATOR::create_advanced_trigger_tree(SCI_ADVANCED_TRIGGER_FACTORY* factory,
                                                                      RURU_OBJECT* root)
{
    if (!RURU_CHECK(factory != NULL, SOURCE))
        return false;
    // Both members have to be set before the walk starts: m_copy goes into each property that is
    // set, and m_current_object is the object the next visit works on.
    m_copy = RURU_NORMAL_COPY;
    m_current_object = root;
    // A factory without a root is no error: the diagram stays as it is and the result is still
    // true.
    if (SCI_ADVANCED_TRIGGER_OUTPUT* output = factory->get_root())
        output->accept(this);
    return true;
}

// Hands each connected input back to this visitor, in host order or from the last to the first. An
// unconnected input adds no child.
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit_inputs(SCI_ADVANCED_TRIGGER_BASE* node, RURU_OBJECT* object,
                                                        bool reversed)
{
    const int count = node->get_input_count();
    for (int k = 0; k < count; ++k) {
        SCI_ADVANCED_TRIGGER_BASE* input = node->get_input_connection_at(reversed ? count - 1 - k : k);
        if (input == nullptr)
            continue;
        // Needed for each input, not just once: visiting an input that has inputs of its own
        // leaves m_current_object further down the tree. Without this line the second input would
        // be attached somewhere below the first.
        m_current_object = object;
        input->accept(this);
    }
}

// Creates the child under the current object, fills it, then descends into the node's inputs with
// the child as their parent. The depth of the recursion is that of the expression. If no child can
// be created, the inputs below it are dropped with it.
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::add_object(SCI_ADVANCED_TRIGGER_BASE* node, const RURU_PROPERTY& bag,
                                                      bool reversed)
{
    if (m_current_object == nullptr)
        return;
    auto* child = static_cast<RURU_OBJECT*>(
        m_current_object->create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION));
    if (child == nullptr)
        return;
    // Replaces the child's properties as a whole, so whatever it needs must be in the bag before
    // add_object is called.
    child->m_property = bag;
    visit_inputs(node, child, reversed);
}

// Only reports. No object is created and no inputs are visited, so the walk goes on with the next
// input of the parent.
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::invalid()
{
    RURU_REPORT("Invalid visiting object", SOURCE);
}

namespace {

// The bag of a rebuilt object: a new bag with the node's name, the type and whether it expands.
void start_bag(RURU_PROPERTY& bag, SCI_ADVANCED_TRIGGER_BASE* node, int type, int expanded,
               RURU_IS_POWERUP_TRIGGER copy)
{
    bag.set(RURU_STRING_NAME, QString::fromUtf8(node->get_name()), copy);
    bag.set(RURU_INT_TYPE, type, copy);
    bag.set(RURU_INT_EXPANDED, expanded, copy);
}

}  // namespace

// The result object already exists as the root, so its properties are replaced in place and no
// child is added. Its inputs then become the root's children.
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_ADVANCED_TRIGGER_OUTPUT* node)
{
    if (m_current_object == nullptr)
        return;
    RURU_PROPERTY bag;
    bag.set(RURU_INT_TYPE, RURU_OBJECT::RURU_RESULT, m_copy);
    bag.set(RURU_INT_DATA_DELAY, node->get_delay(), m_copy);
    bag.set(RURU_INT_EXPANDED, 1, m_copy);
    m_current_object->m_property = bag;
    visit_inputs(node, m_current_object, false);
}

void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_ADVANCED_TRIGGER_INPUT_WIRE* node)
{
    RURU_PROPERTY bag;
    start_bag(bag, node, RURU_OBJECT::RURU_NODE_OBJECT, 1, m_copy);
    bag.set(RURU_INT_DATA_DELAY, node->get_delay(), m_copy);
    add_object(node, bag);
}

void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_ADVANCED_TRIGGER_INPUT_CONSTANT* node)
{
    RURU_PROPERTY bag;
    // The kind of value object depends on who reads the constant, so the reader is fetched first.
    // It can be null, which both uses below allow for.
    const SCI_ADVANCED_TRIGGER_BASE* parent = node->get_output_connection();
    const bool is_variable = node->get_kind() == SCI_KIND_INPUT_VARIABLE;
    // Both conditions are needed: a constant one bit wide becomes a bus value if its reader is not
    // of a kind that takes single bits.
    if (node->get_bit_width() == 1 && takes_single_bits(parent)) {
        start_bag(bag, node, RURU_OBJECT::RURU_BIT_VALUE_OBJECT, 1, m_copy);
        // The stored number runs the other way round: a host value of 0 is stored as 1, and any
        // other value as 0.
        bag.set(RURU_INT_BIT_VALUE, node->get_value() != 0 ? 0 : 1, m_copy);
    } else {
        start_bag(bag, node, RURU_OBJECT::RURU_BUS_VALUE_OBJECT, 1, m_copy);
        // Only a signed comparison reads a constant as a signed number; any other reader
        // takes its 64 bits unsigned, also at 2^63 and above.
        const bool signed_reader = parent != nullptr && parent->get_kind() == SCI_KIND_COMPARE
                                   && static_cast<const SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT*>(parent)->get_signed_mode() == 1;
        // With all 64 bits set, a signed reader gets "-1" and any other reader
        // "18446744073709551615". The kind is tested before the static_cast above, which does no
        // checking of its own.
        const QString value = signed_reader ? QString::number(qlonglong(node->get_value()))
                                            : QString::number(qulonglong(node->get_value()));
        bag.set(RURU_STRING_BUS_VALUE, value, m_copy);
    }
    // Variables arrive here through the overload below, so the kind is what tells them apart from
    // constants.
    bag.set(RURU_INT_CONFIGURABLE, is_variable ? 0 : 1, m_copy);
    add_object(node, bag);
}

void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_ADVANCED_TRIGGER_INPUT_VARIABLE* node)
{
    // The cast picks the overload for constants. Without it this method would call itself without
    // end.
    visit(static_cast<SCI_ADVANCED_TRIGGER_INPUT_CONSTANT*>(node));
}

void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_ADVANCED_TRIGGER_CONCATENATE* node)
{
    RURU_PROPERTY bag;
    // The one object that is rebuilt collapsed. Its inputs are still created as children, but they
    // take no room in the layout until it is expanded.
    start_bag(bag, node, RURU_OBJECT::RURU_BUS_OBJECT, 0, m_copy);
    // The host's one name is stored twice, as the object's name and as the bus name that
    // get_symbol shortens when there is no alias.
    bag.set(RURU_STRING_BUS_NAME, QString::fromUtf8(node->get_name()), m_copy);
    bag.set(RURU_INT_DATA_DELAY, node->get_delay(), m_copy);
    // The host lists a concatenation's inputs last element first.
    add_object(node, bag, true);
}

void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_ADVANCED_TRIGGER_MBPM* node)
{
    RURU_PROPERTY bag;
    start_bag(bag, node, RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR, 1, m_copy);
    bag.set(RURU_STRING_PATTERN, QString::fromUtf8(node->get_pattern()), m_copy);
    // The node's delay is stored as a pipeline length here, while wires, concatenations and the
    // logic operators store theirs as a data delay. The tooltip shows the two under different
    // labels.
    bag.set(RURU_INT_PIPELINE_LENGTH, node->get_delay(), m_copy);
    bag.set(RURU_INT_CONFIGURABLE, 1, m_copy);
    add_object(node, bag);
}

// Takes the same properties from the node as the edge and level detector, but the object gets its
// own type and is not configurable.
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_ADVANCED_TRIGGER_IMBPM* node)
{
    RURU_PROPERTY bag;
    start_bag(bag, node, RURU_OBJECT::RURU_INCREMENTAL_CONDITION, 1, m_copy);
    bag.set(RURU_STRING_PATTERN, QString::fromUtf8(node->get_pattern()), m_copy);
    bag.set(RURU_INT_PIPELINE_LENGTH, node->get_delay(), m_copy);
    bag.set(RURU_INT_CONFIGURABLE, 0, m_copy);
    add_object(node, bag);
}

void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT* node)
{
    RURU_PROPERTY bag;
    start_bag(bag, node, RURU_OBJECT::RURU_COMPARISON_OPERATOR, 1, m_copy);
    // Only mode 1 counts as signed. The visit of a constant makes the same test on its reader, so
    // change both together; otherwise the constant's text and the comparison could disagree on the
    // sign.
    bag.set(RURU_INT_SIGNED_COMPARISON, node->get_signed_mode() == 1 ? 1 : 0, m_copy);
    // An unknown operation is reported and its property left unset, but the object is still added,
    // so the inputs below it are kept. The operator visits further down do the same.
    const int comparison = comparison_of(node->get_operation());
    if (comparison < 0)
        RURU_REPORT("node->get_operation() == SCI_CTYPE_EQUAL_TO", SOURCE);
    else
        bag.set(RURU_INT_COMPARISON, comparison, m_copy);
    bag.set(RURU_INT_PIPELINE_LENGTH, node->get_delay(), m_copy);
    // Comparisons with a variable are forwarded here as the base type, so the real type has to be
    // asked for at run time.
    const bool is_variable = dynamic_cast<SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE*>(node) != nullptr;
    bag.set(RURU_INT_CONFIGURABLE, is_variable ? 0 : 1, m_copy);
    add_object(node, bag);
}

void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE* node)
{
    // The cast selects the other overload, as for input variables; a plain call would come
    // straight back here.
    visit(static_cast<SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT*>(node));
}

void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_ADVANCED_TRIGGER_BITWISE* node)
{
    RURU_PROPERTY bag;
    start_bag(bag, node, RURU_OBJECT::RURU_BITWISE_OPERATOR, 1, m_copy);
    // Bitwise and logical nodes share this mapping but store the result in different properties,
    // so the types set by the two visits must stay distinct.
    const int bitwise = logic_of(node->get_operation());
    if (bitwise < 0)
        RURU_REPORT("node->get_operation() == SCI_LTYPE_AND", SOURCE);
    else
        bag.set(RURU_INT_BITWISE, bitwise, m_copy);
    bag.set(RURU_INT_DATA_DELAY, node->get_delay(), m_copy);
    add_object(node, bag);
}

void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_ADVANCED_TRIGGER_LOGICAL* node)
{
    RURU_PROPERTY bag;
    start_bag(bag, node, RURU_OBJECT::RURU_LOGICAL_OPERATOR, 1, m_copy);
    const int logical = logic_of(node->get_operation());
    if (logical < 0)
        RURU_REPORT("node->get_operation() == SCI_LTYPE_AND", SOURCE);
    else
        bag.set(RURU_INT_LOGICAL, logical, m_copy);
    bag.set(RURU_INT_DATA_DELAY, node->get_delay(), m_copy);
    add_object(node, bag);
}

void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_ADVANCED_TRIGGER_UNARY* node)
{
    RURU_PROPERTY bag;
    start_bag(bag, node, RURU_OBJECT::RURU_REDUCTION_OPERATOR, 1, m_copy);
    // Uses its own mapping, because the numbers of a reduction are not those of logic_of: an Or is
    // 1 here and 2 there.
    const int reduction = reduction_of(node->get_operation());
    if (reduction < 0)
        RURU_REPORT("node->get_operation() == SCI_LTYPE_AND", SOURCE);
    else
        bag.set(RURU_INT_REDUCTION, reduction, m_copy);
    bag.set(RURU_INT_DATA_DELAY, node->get_delay(), m_copy);
    add_object(node, bag);
}

void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_ADVANCED_TRIGGER_SHIFT* node)
{
    RURU_PROPERTY bag;
    start_bag(bag, node, RURU_OBJECT::RURU_SHIFT_OPERATOR, 1, m_copy);
    const int type = shift_type_of(node->get_operation());
    if (type < 0)
        RURU_REPORT("node->get_operation() == SCI_STYPE_LOGICAL", SOURCE);
    else
        bag.set(RURU_INT_SHIFT_TYPE, type, m_copy);
    // The amount and the direction are stored even if the shift type was not recognised, so the
    // object still shows its distance.
    bag.set(RURU_INT_SHIFT_DISTANCE, node->get_shift_amount(), m_copy);
    bag.set(RURU_INT_SHIFT_DIRECTION, node->get_shift_direction() ? 1 : 0, m_copy);
    bag.set(RURU_INT_PIPELINE_LENGTH, node->get_delay(), m_copy);
    bag.set(RURU_INT_CONFIGURABLE, 0, m_copy);
    add_object(node, bag);
}

void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_ADVANCED_TRIGGER_EVENT_COUNTER* node)
{
    RURU_PROPERTY bag;
    start_bag(bag, node, RURU_OBJECT::RURU_COUNTER_OPERATOR, 1, m_copy);
    // The mode is stored as the host gives it, without a mapping like those of the operators. The
    // property values therefore have to match the host's, and the range test relies on the valid
    // modes lying between these two.
    const int mode = node->get_mode();
    if (mode < SCI_ETYPE_CONTINUOUS || mode > SCI_ETYPE_STATE)
        RURU_REPORT("node->get_mode() == SCI_ETYPE_CONTINUOUS", SOURCE);
    else
        bag.set(RURU_INT_COUNTER_TYPE, mode, m_copy);
    // Stored the other way round: a set hold status becomes 0 and a cleared one 1.
    bag.set(RURU_INT_COUNTER_HOLD, node->get_hold_status() ? 0 : 1, m_copy);
    // In 64 bits: a 31-bit counter's maximum is the largest int.
    const int width = node->get_counter_width();
    // A width of 3 gives (1 << 3) - 1 = 7, and 31 gives 2147483647, which still fits an int. Wider
    // counters would not fit, so they are reported and the maximum stays unset.
    if (width < 1 || width > 31)
        RURU_REPORT("node->get_counter_width() >= 1 && node->get_counter_width() <= 31", SOURCE);
    else
        bag.set(RURU_INT_MAX_COUNTER_VALUE, int((qint64(1) << width) - 1), m_copy);
    // Stored as it comes from the node; it is not compared with the maximum.
    bag.set(RURU_INT_COUNTER_VALUE, node->get_counter_value(), m_copy);
    bag.set(RURU_INT_PIPELINE_LENGTH, node->get_delay(), m_copy);
    bag.set(RURU_INT_CONFIGURABLE, 0, m_copy);
    add_object(node, bag);
}

// Flow control elements have no counterpart in a condition's diagram, so this overload and those
// after it just report the visit. They add no object and do not descend into the element.
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_FLOW_CONTROL_STATE_MACHINE*) { invalid(); }
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_FLOW_CONTROL_STATE_BODY*) { invalid(); }
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_FLOW_CONTROL_BRANCH*) { invalid(); }
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_FLOW_CONTROL_CONDITION*) { invalid(); }
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_FLOW_CONTROL_ACTION_LIST*) { invalid(); }
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_FLOW_CONTROL_ACTION_COUNTER*) { invalid(); }
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_FLOW_CONTROL_ACTION_FLAG*) { invalid(); }
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_FLOW_CONTROL_ACTION_TRIGGER*) { invalid(); }
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_FLOW_CONTROL_ACTION_TRANSITION*) { invalid(); }
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_FLOW_CONTROL_ACTION_STORE*) { invalid(); }
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_FLOW_CONTROL_RESOURCE_LIST*) { invalid(); }
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_FLOW_CONTROL_RESOURCE_COUNTER*) { invalid(); }
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_FLOW_CONTROL_RESOURCE_FLAG*) { invalid(); }
void RURU_ADVANCED_TRIGGER_TREE_GENERATOR::visit(SCI_FLOW_CONTROL_RESOURCE_CONDITION*) { invalid(); }
