#include "CRequestPool.h"

CRequestPool* CRequestPool::instance = nullptr;

CRequestPool::CRequestPool() = default;

CRequestPool::~CRequestPool()
{
    if (instance == this)
        instance = nullptr;
}

CRequestPool* CRequestPool::getInstance()
{
    if (instance == nullptr)
        instance = new CRequestPool();
    return instance;
}

void CRequestPool::run (std::function<void()> job)
{
    pool.addJob (std::move (job));
}

bool CRequestPool::isBusy() const
{
    return pool.getNumJobs() > 0;
}
