// One accounts operation at a time on a pool thread, its result handed back to the GUI thread.
#pragma once

#include <QMutex>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// The dialogs run their password derivations here so that a check of a second or more never
// freezes a window. A job that is cancelled, or whose AccountsJob is destroyed, stops at its
// next cancellation point and its result is never delivered.
class AccountsJob : public QObject
{
    Q_OBJECT

public:
    explicit AccountsJob(QObject* parent = nullptr);
    ~AccountsJob() override;

    bool isRunning() const { return static_cast<bool>(current); }

    // Runs work on a pool thread, then finished with its result on this object's thread. Refused
    // (false) while another job runs. work gets the flag that cancel() sets.
    template <typename Result>
    bool start(std::function<Result(const std::atomic_bool& cancelled)> work,
               std::function<void(const Result&)> finished)
    {
        return startJob([work, finished](const std::atomic_bool& cancelled) -> std::function<void()> {
            const Result result = work(cancelled);
            return [finished, result] { finished(result); };
        });
    }

    void cancel();

private:
    struct Shared
    {
        QMutex mutex;
        AccountsJob* owner = nullptr;
        std::atomic_bool cancelled{false};
    };
    using Work = std::function<std::function<void()>(const std::atomic_bool& cancelled)>;

    bool startJob(Work work);
    void complete(const std::shared_ptr<Shared>& job, const std::function<void()>& deliver);

    std::shared_ptr<Shared> current;
};
