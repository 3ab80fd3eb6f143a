#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <exception>
#include <functional>

namespace vemo {

/// The window's journal work, off the UI thread: one worker thread that
/// opens its own database connections (a Qt SQL connection belongs to the
/// thread that opened it), so that a locked SQLite file or a server that does
/// not answer never stalls the window. Jobs run one after another, in the
/// order given.
class JournalWorker : public QObject {
  Q_OBJECT
 public:
  using Job = std::function<void()>;
  using Done = std::function<void(std::exception_ptr)>;

  /// The application's worker, made on first use and stopped with the
  /// application.
  static JournalWorker& Shared();

  explicit JournalWorker(QObject* parent = nullptr);
  /// Lets the jobs in hand finish, then stops the thread.
  ~JournalWorker() override;

  /// Runs `job` on the worker thread, then `done` on this object's thread
  /// with what the job threw (null: nothing), unless `context` is gone by
  /// then.
  void Post(Job job, QObject* context, Done done);

  /// Runs `job` on the worker thread and returns once it has finished,
  /// letting this thread's events run meanwhile; rethrows what it threw.
  void Run(Job job);

 private:
  QThread thread_;
  QObject* runner_ = nullptr;  // lives on `thread_`
};

}  // namespace vemo
