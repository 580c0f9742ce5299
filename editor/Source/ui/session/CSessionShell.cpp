#include "CSessionShell.h"

#include <atomic>

namespace
{
// Read from the save workers too (a notice is queued there).
std::atomic<CSessionShell*> handed { nullptr };
} // namespace

void CSessionShell::handOver (CSessionShell* shell)
{
    handed.store (shell);
}

CSessionShell* CSessionShell::get()
{
    return handed.load();
}
