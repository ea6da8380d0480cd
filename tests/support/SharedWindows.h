#pragma once
// The shared windows that screens call on (the two accounts windows, the
// emitted orders, the cash flow), made for one test over its own database
// and freed in the reverse order, so that no test sees another's.

class SharedWindows {
public:
    enum Window { Accounts = 1, EmittedOrders = 2, CashFlow = 4 };
    explicit SharedWindows(int windows = Accounts);
    ~SharedWindows();
    SharedWindows(const SharedWindows&) = delete;
    SharedWindows& operator=(const SharedWindows&) = delete;

private:
    int m_windows;
};
