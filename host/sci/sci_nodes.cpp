// Expression nodes of advanced-trigger conditions: wiring, widths, visitor dispatch, and the
// factory that owns one tree.

#include "sci_advanced_trigger.h"

#include <algorithm>

namespace {

// Bits the value needs as an unsigned number (a negative value needs all 64).
int value_bits(std::int64_t value)
{
    if (value < 0)
        return 64;
    // Zero still takes one bit, so the count starts at 1. For 5 the shifted values are 2, 1 and 0,
    // which gives 3 bits. The limit is tested first because shifting by 64 is undefined.
    int bits = 1;
    while (bits < 64 && (std::uint64_t(value) >> bits) != 0)
        ++bits;
    return bits;
}

bool takes_single_bits(const SCI_ADVANCED_TRIGGER_BASE* node)
{
    const int kind = node->get_kind();
    // The range test guards the shift, which is undefined for a negative or too large count.
    return kind >= 0 && kind < 32 && ((SCI_SINGLE_BIT_KIND_MASK >> kind) & 1u) != 0;
}

// The width a node takes from where it stands: 1 under a single-bit consumer, else a sibling's
// known width, else (through bitwise and shift operators) the parent's; 0 when nothing tells.
int width_from_place(const SCI_ADVANCED_TRIGGER_BASE* node)
{
    const SCI_ADVANCED_TRIGGER_BASE* parent = node->get_output_connection();
    if (parent == nullptr)
        return 0;
    if (takes_single_bits(parent))
        return 1;
    // The first sibling in input order that knows its width decides. Asking for its own width, not
    // its bit width, keeps two unsized siblings from asking each other without end.
    for (int i = 0; i < parent->get_input_count(); ++i) {
        const SCI_ADVANCED_TRIGGER_BASE* sibling = parent->get_input_connection_at(i);
        if (sibling != node && sibling != nullptr) {
            const int width = sibling->get_own_width();
            if (width > 0)
                return width;
        }
    }
    // The parent may in turn take its width from its own place, so the question can climb several
    // levels of bitwise and shift nodes.
    if (parent->get_kind() == SCI_KIND_BITWISE || parent->get_kind() == SCI_KIND_SHIFT)
        return parent->get_bit_width();
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Base

int SCI_ADVANCED_TRIGGER_BASE::get_bit_width() const
{
    // What the node knows from itself wins over its place, and 1 is the last resort, so the result
    // is at least 1.
    const int own = get_own_width();
    if (own > 0)
        return own;
    const int placed = width_from_place(this);
    return placed > 0 ? placed : 1;
}

SCI_ADVANCED_TRIGGER_BASE* SCI_ADVANCED_TRIGGER_BASE::get_input_connection_at(int index) const
{
    if (index < 0 || index >= int(m_inputs.size()))
        return nullptr;
    return m_inputs[std::size_t(index)];
}

void SCI_ADVANCED_TRIGGER_BASE::connect_input(SCI_ADVANCED_TRIGGER_BASE* input)
{
    if (input == nullptr)
        return;
    m_inputs.push_back(input);
    // The link runs both ways, because width_from_place() climbs through m_output. A node
    // remembers one parent, the last it was connected to.
    input->m_output = this;
}

bool SCI_ADVANCED_TRIGGER_BASE::is_value() const
{
    return get_kind() == SCI_KIND_INPUT_CONSTANT || get_kind() == SCI_KIND_INPUT_VARIABLE;
}

int SCI_ADVANCED_TRIGGER_BITWISE::get_own_width() const
{
    int width = 0;
    // Unsized inputs report 0 and drop out of the maximum; only when no input has a width is the
    // result 0, which sends get_bit_width() to the node's place.
    for (int i = 0; i < get_input_count(); ++i)
        width = std::max(width, get_input_connection_at(i)->get_own_width());
    return std::min(width, 64);
}

int SCI_ADVANCED_TRIGGER_SHIFT::get_own_width() const
{
    const SCI_ADVANCED_TRIGGER_BASE* input = get_input_connection_at(0);
    return input != nullptr ? input->get_own_width() : 0;
}

int SCI_ADVANCED_TRIGGER_CONCATENATE::get_own_width() const
{
    long width = 0;
    // Elements count with their resolved width, so an unsized one still takes room in the bus.
    for (int i = 0; i < get_input_count(); ++i)
        width += get_input_connection_at(i)->get_bit_width();
    return int(std::min(width, 64L));
}

int SCI_ADVANCED_TRIGGER_INPUT_CONSTANT::get_bit_width() const
{
    // Place goes before value here: 5 beside an 8-bit sibling is 8 bits wide, while 5 with nothing
    // to lean on is 3.
    const int placed = width_from_place(this);
    return placed > 0 ? placed : value_bits(m_value);
}

// ---------------------------------------------------------------------------------------------
// Visitor dispatch

void SCI_ADVANCED_TRIGGER_LOGICAL::accept(SCI_ADVANCED_TRIGGER_VISITOR* v) { v->visit(this); }
// The bodies read alike, but the static type of this differs in each and selects the visit
// overload. A class that inherited accept would be visited as its base.
void SCI_ADVANCED_TRIGGER_UNARY::accept(SCI_ADVANCED_TRIGGER_VISITOR* v) { v->visit(this); }
void SCI_ADVANCED_TRIGGER_BITWISE::accept(SCI_ADVANCED_TRIGGER_VISITOR* v) { v->visit(this); }
void SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT::accept(SCI_ADVANCED_TRIGGER_VISITOR* v) { v->visit(this); }
void SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE::accept(SCI_ADVANCED_TRIGGER_VISITOR* v) { v->visit(this); }
void SCI_ADVANCED_TRIGGER_SHIFT::accept(SCI_ADVANCED_TRIGGER_VISITOR* v) { v->visit(this); }
void SCI_ADVANCED_TRIGGER_OUTPUT::accept(SCI_ADVANCED_TRIGGER_VISITOR* v) { v->visit(this); }
void SCI_ADVANCED_TRIGGER_INPUT_WIRE::accept(SCI_ADVANCED_TRIGGER_VISITOR* v) { v->visit(this); }
void SCI_ADVANCED_TRIGGER_INPUT_CONSTANT::accept(SCI_ADVANCED_TRIGGER_VISITOR* v) { v->visit(this); }
void SCI_ADVANCED_TRIGGER_INPUT_VARIABLE::accept(SCI_ADVANCED_TRIGGER_VISITOR* v) { v->visit(this); }
void SCI_ADVANCED_TRIGGER_CONCATENATE::accept(SCI_ADVANCED_TRIGGER_VISITOR* v) { v->visit(this); }
void SCI_ADVANCED_TRIGGER_MBPM::accept(SCI_ADVANCED_TRIGGER_VISITOR* v) { v->visit(this); }
void SCI_ADVANCED_TRIGGER_IMBPM::accept(SCI_ADVANCED_TRIGGER_VISITOR* v) { v->visit(this); }
void SCI_ADVANCED_TRIGGER_EVENT_COUNTER::accept(SCI_ADVANCED_TRIGGER_VISITOR* v) { v->visit(this); }

// ---------------------------------------------------------------------------------------------
// Factory

SCI_ADVANCED_TRIGGER_FACTORY::SCI_ADVANCED_TRIGGER_FACTORY() = default;
SCI_ADVANCED_TRIGGER_FACTORY::~SCI_ADVANCED_TRIGGER_FACTORY() = default;

void SCI_ADVANCED_TRIGGER_FACTORY::clear()
{
    // m_root points into m_nodes and owns nothing, so both go together; node pointers taken from
    // the factory earlier dangle after this.
    m_root = nullptr;
    m_nodes.clear();
    m_error.clear();
    m_error_column = 0;
}

void SCI_ADVANCED_TRIGGER_FACTORY::adopt(std::unique_ptr<SCI_ADVANCED_TRIGGER_BASE> node)
{
    // The first output node becomes the root. The pointer stays valid as m_nodes grows, since the
    // vector moves the owners and not the nodes.
    if (m_root == nullptr && node->get_kind() == SCI_KIND_OUTPUT)
        m_root = static_cast<SCI_ADVANCED_TRIGGER_OUTPUT*>(node.get());
    m_nodes.push_back(std::move(node));
}
