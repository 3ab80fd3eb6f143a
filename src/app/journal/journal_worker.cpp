#include "app/journal/journal_worker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <future>
#include <memory>

namespace vemo {

JournalWorker& JournalWorker::Shared() {
  static QPointer<JournalWorker> shared;
  if (!shared) shared = new JournalWorker(QCoreApplication::instance());
  return *shared;
}

JournalWorker::JournalWorker(QObject* parent) : QObject(parent) {
  thread_.setObjectName("vemo-journal");
  runner_ = new QObject;
  runner_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, runner_, &QObject::deleteLater);
  thread_.start();
}

JournalWorker::~JournalWorker() {
  thread_.quit();
  thread_.wait();
}

void JournalWorker::Post(Job job, QObject* context, Done done) {
  QPointer<QObject> alive(context);
  QMetaObject::invokeMethod(
      runner_,
      [this, job = std::move(job), alive, done = std::move(done)] {
        std::exception_ptr error;
        try {
          job();
        } catch (...) {
          error = std::current_exception();
        }
        // Back to this object's thread, where `context` lives and may have
        // been deleted meanwhile.
        QMetaObject::invokeMethod(
            this,
            [alive, done, error] {
              if (alive) done(error);
            },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

void JournalWorker::Run(Job job) {
  auto finished = std::make_shared<std::promise<std::exception_ptr>>();
  std::future<std::exception_ptr> result = finished->get_future();
  QEventLoop loop;
  QMetaObject::invokeMethod(
      runner_,
      [job = std::move(job), finished, &loop] {
        std::exception_ptr error;
        try {
          job();
        } catch (...) {
          error = std::current_exception();
        }
        // Posted while the loop surely exists: it lives until the value is set.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        finished->set_value(error);
      },
      Qt::QueuedConnection);
  loop.exec();
  // The loop also ends when the application quits; the job still has to
  // finish before what it refers to goes.
  if (std::exception_ptr error = result.get()) std::rethrow_exception(error);
}

}  // namespace vemo
