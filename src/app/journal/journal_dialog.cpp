#include "app/journal/journal_dialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <set>

#include "app/controllers/journal_recorder.h"
#include "app/journal/journal_compare_dialog.h"
#include "app/journal/journal_settings_dialog.h"
#include "app/journal/journal_worker.h"
#include "export/fraction_scheme.h"
#include "journal/journal.h"
#include "journal/journal_location.h"
#include "journal/journal_text.h"

namespace vemo {
namespace {

constexpr int kFirstShareColumn = 6;

QTableWidgetItem* Cell(const QString& text, bool number = false) {
  auto* item = new QTableWidgetItem(text);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

}  // namespace

struct JournalDialog::Reader {
  std::unique_ptr<Journal> journal;
  std::string name;
};

JournalDialog::~JournalDialog() {
  // The connection is closed on the thread that opened it.
  std::shared_ptr<Reader> reader = std::move(reader_);
  JournalWorker::Shared().Post([reader] { reader->journal.reset(); }, nullptr, {});
}

JournalDialog::JournalDialog(QWidget* parent) : QDialog(parent), reader_(std::make_shared<Reader>()) {
  setWindowTitle("Журнал анализов");
  setObjectName("JournalDialog");

  journal_label_ = new QLabel;
  journal_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* settings = new QPushButton("Настройка...");
  refresh_ = new QPushButton("Обновить");
  auto* top = new QHBoxLayout;
  top->addWidget(journal_label_, 1);
  top->addWidget(refresh_);
  top->addWidget(settings);

  sample_ = new QLineEdit;
  sample_->setPlaceholderText("часть названия образца");
  sample_->setClearButtonEnabled(true);
  since_check_ = new QCheckBox("с");
  until_check_ = new QCheckBox("по");
  since_ = new QDateEdit(QDate::currentDate().addMonths(-1));
  until_ = new QDateEdit(QDate::currentDate());
  for (QDateEdit* date : {since_, until_}) {
    date->setCalendarPopup(true);
    date->setDisplayFormat("dd.MM.yyyy");
    date->setEnabled(false);
  }
  auto* filters = new QHBoxLayout;
  filters->addWidget(new QLabel("Образец:"));
  filters->addWidget(sample_, 1);
  filters->addWidget(since_check_);
  filters->addWidget(since_);
  filters->addWidget(until_check_);
  filters->addWidget(until_);

  table_ = new QTableWidget(0, kFirstShareColumn + kFractionCount);
  QStringList headers = {"№", "Начало", "Образец", "Оператор", "В альбоме", "Удалено фильтром"};
  for (int f = 0; f < kFractionCount; ++f) headers << QString::fromStdString(FractionScheme::ShortLabel(f) + ", %");
  table_->setHorizontalHeaderLabels(headers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

  status_ = new QLabel;
  status_->setWordWrap(true);
  status_->setStyleSheet("color: #b00000");
  compare_ = new QPushButton("Сравнить");
  export_ = new QPushButton("Экспорт...");
  auto* close = new QPushButton("Закрыть");
  auto* buttons = new QHBoxLayout;
  note_ = new QLabel;
  note_->setWordWrap(true);
  buttons->addWidget(status_, 1);
  buttons->addWidget(note_, 1);
  buttons->addWidget(compare_);
  buttons->addWidget(export_);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(filters);
  layout->addWidget(table_, 1);
  layout->addLayout(buttons);

  // Typing waits for a pause before asking a server again.
  typing_ = new QTimer(this);
  typing_->setSingleShot(true);
  typing_->setInterval(300);
  connect(typing_, &QTimer::timeout, this, &JournalDialog::reload);
  connect(sample_, &QLineEdit::textChanged, typing_, qOverload<>(&QTimer::start));
  connect(since_check_, &QCheckBox::toggled, since_, &QWidget::setEnabled);
  connect(until_check_, &QCheckBox::toggled, until_, &QWidget::setEnabled);
  for (QCheckBox* check : {since_check_, until_check_})
    connect(check, &QCheckBox::toggled, this, &JournalDialog::reload);
  for (QDateEdit* date : {since_, until_})
    connect(date, &QDateEdit::dateChanged, this, &JournalDialog::reload);
  connect(table_, &QTableWidget::itemSelectionChanged, this, &JournalDialog::updateButtons);
  connect(compare_, &QPushButton::clicked, this, [this] {
    if (JournalCompareDialog* dialog = compareSelected()) dialog->show();
  });
  connect(export_, &QPushButton::clicked, this, &JournalDialog::exportWithDialog);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(refresh_, &QPushButton::clicked, this, &JournalDialog::retry);
  connect(settings, &QPushButton::clicked, this, [this] {
    JournalSettingsDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted) retry();
  });

  FitIntoScreen(*this, QSize(1000, 520), parent);
  reload();
}

void JournalDialog::retry() {
  failed_name_.clear();
  reload();
}

void JournalDialog::reload() {
  const QString name = JournalRecorder::JournalName();
  // Only a name that reads as a journal is shown: a refused one may hold a password.
  std::string shown = "(неверный адрес)";
  std::string error;
  try {
    shown = ParseJournalName(name.toStdString()).DisplayName();
  } catch (const JournalError& e) {
    error = e.what();
  }
  journal_label_->setText("Журнал: " + QString::fromStdString(shown));
  if (!error.empty()) {
    failed_name_ = name;
    list_.clear();
    status_->setText(QString::fromStdString(error));
    fillTable();
    emit listLoaded();
    return;
  }
  // A journal that failed is told once; typing in the filter does not dial
  // the server (or wait for the file) again.
  if (name == failed_name_) return;
  if (loading_) {
    reload_again_ = true;
    return;
  }
  AnalysisFilter filter;
  filter.sample_text = sample_->text().trimmed().toStdString();
  if (since_check_->isChecked()) filter.since = since_->date();
  if (until_check_->isChecked()) filter.until = until_->date();
  loading_ = true;
  refresh_->setEnabled(false);
  auto list = std::make_shared<std::vector<AnalysisSummary>>();
  JournalWorker::Shared().Post(
      [reader = reader_, journal = name.toStdString(), filter, list] {
        try {
          // One connection while the journal stays the same: a server is
          // not dialled again for every filter change.
          if (!reader->journal || reader->name != journal) {
            reader->journal.reset();
            // Reading makes no journal: a file that is not there is told so.
            reader->journal = std::make_unique<Journal>(journal, JournalOpenOptions{.create = false});
            reader->name = journal;
          }
          *list = reader->journal->List(filter);
        } catch (...) {
          reader->journal.reset();
          throw;
        }
      },
      this, [this, name, list](std::exception_ptr error) { showList(name, std::move(*list), error); });
}

void JournalDialog::showList(const QString& name, std::vector<AnalysisSummary> list,
                             std::exception_ptr error) {
  loading_ = false;
  refresh_->setEnabled(true);
  list_ = std::move(list);
  status_->clear();
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const JournalError& e) {
      if (e.reason() == JournalReason::kNotFound) {
        status_->setText("Журнал ещё не создан: анализы появятся в нём после первого сохранения "
                         "результатов.");
      } else {
        failed_name_ = name;
        status_->setText(QString::fromStdString(e.what()) +
                         " Нажмите \"Обновить\", чтобы попробовать снова.");
      }
    } catch (const std::exception& e) {
      failed_name_ = name;
      status_->setText(QString::fromStdString(e.what()));
    }
  }
  fillTable();
  if (reload_again_) {
    reload_again_ = false;
    reload();
  }
  emit listLoaded();
}

void JournalDialog::fillTable() {
  table_->setRowCount(0);
  table_->setRowCount(static_cast<int>(list_.size()));
  for (int r = 0; r < static_cast<int>(list_.size()); ++r) {
    const AnalysisSummary& a = list_[static_cast<std::size_t>(r)];
    table_->setItem(r, 0, Cell(QString::number(a.id), true));
    table_->setItem(r, 1, Cell(LocalStartText(a.started_at)));
    table_->setItem(r, 2, Cell(QString::fromStdString(a.sample)));
    table_->setItem(r, 3, Cell(QString::fromStdString(a.operator_name.value_or(""))));
    table_->setItem(r, 4, Cell(QString::number(a.objects_album), true));
    table_->setItem(r, 5, Cell(QString::number(a.objects_filter), true));
    for (int f = 0; f < kFractionCount; ++f)
      table_->setItem(r, kFirstShareColumn + f,
                      Cell(SharePercentText(a.area_share[f]), true));
  }
  table_->resizeColumnsToContents();
  updateButtons();
}

std::vector<AnalysisSummary> JournalDialog::selectedAnalyses() const {
  std::set<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows.insert(index.row());
  std::vector<AnalysisSummary> selected;
  for (int r : rows) {
    if (r >= 0 && r < static_cast<int>(list_.size())) selected.push_back(list_[static_cast<std::size_t>(r)]);
  }
  return selected;
}

void JournalDialog::updateButtons() {
  const std::size_t n = selectedAnalyses().size();
  compare_->setEnabled(n >= 2 && n <= static_cast<std::size_t>(kMaxCompared));
  compare_->setToolTip(QString("Выберите от 2 до %1 анализов").arg(kMaxCompared));
  export_->setEnabled(n > 0);
}

JournalCompareDialog* JournalDialog::compareSelected() {
  const std::vector<AnalysisSummary> selected = selectedAnalyses();
  if (selected.size() < 2 || selected.size() > static_cast<std::size_t>(kMaxCompared)) return nullptr;
  auto* dialog = new JournalCompareDialog(selected, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  return dialog;
}

bool JournalDialog::exportSelected(const QString& path, QString* error) {
  const std::vector<AnalysisSummary> selected = selectedAnalyses();
  const std::string csv = AnalysisListCsv(selected);
  QSaveFile file(path);
  note_->clear();
  if (file.open(QIODevice::WriteOnly) &&
      file.write(csv.data(), static_cast<qint64>(csv.size())) == static_cast<qint64>(csv.size()) &&
      file.commit()) {
    note_->setText(QString("Анализов записано: %1, в файл \"%2\"").arg(selected.size()).arg(path));
    return true;
  }
  if (error) *error = QString("Не удалось записать файл \"%1\": %2.").arg(path, file.errorString());
  return false;
}

void JournalDialog::exportWithDialog() {
  const QString path = QFileDialog::getSaveFileName(this, "Экспорт анализов", "analyses.csv",
                                                    "Таблица CSV (*.csv)");
  if (path.isEmpty()) return;
  QString error;
  if (!exportSelected(path, &error)) QMessageBox::warning(this, windowTitle(), error);
}

}  // namespace vemo
