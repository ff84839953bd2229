#pragma once
// Host dialog services.

// Shows the wait cursor for its lifetime (or until end()).
class AFCQ_WAIT_CURSOR {
public:
    explicit AFCQ_WAIT_CURSOR(bool show = true);
    ~AFCQ_WAIT_CURSOR();
    AFCQ_WAIT_CURSOR(const AFCQ_WAIT_CURSOR&) = delete;
    AFCQ_WAIT_CURSOR& operator=(const AFCQ_WAIT_CURSOR&) = delete;
    void end();

private:
    bool m_active;
};
