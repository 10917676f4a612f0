// One accounts operation at a time on a pool thread, its result handed back to the GUI thread.
#include "AccountsJob.h"

#include <QMutexLocker>
#include <QRunnable>
#include <QThreadPool>

AccountsJob::AccountsJob(QObject* parent) : QObject(parent) {}

AccountsJob::~AccountsJob()
{
    cancel();
}

bool AccountsJob::startJob(Work work)
{
    if (current)
        return false;
    auto job = std::make_shared<Shared>();
    job->owner = this;
    current = job;
    QThreadPool::globalInstance()->start(QRunnable::create([job, work] {
        const std::function<void()> deliver = work(job->cancelled);
        QMutexLocker lock(&job->mutex);
        // Posted under the lock: cancel() clears the owner under the same lock before the owner
        // can be destroyed, and destroying it removes an event already posted.
        if (job->owner)
            QMetaObject::invokeMethod(
                job->owner, [owner = job->owner, job, deliver] { owner->complete(job, deliver); },
                Qt::QueuedConnection);
    }));
    return true;
}

void AccountsJob::complete(const std::shared_ptr<Shared>& job, const std::function<void()>& deliver)
{
    if (job != current)
        return;
    current.reset();
    deliver();
}

void AccountsJob::cancel()
{
    if (!current)
        return;
    {
        QMutexLocker lock(&current->mutex);
        current->owner = nullptr;
        current->cancelled = true;
    }
    current.reset();
}
