#pragma once

#include <QDialog>
#include <exception>
#include <memory>
#include <vector>

#include "journal/journal_records.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace vemo {

class Journal;
class JournalCompareDialog;

/// "Журнал анализов": the analyses of the chosen journal, newest first,
/// filtered by sample text and dates, with their seven area shares;
/// "Сравнить" shows two to six of them side by side, "Экспорт..." writes the
/// selected ones as CSV, "Настройка..." chooses the journal.
class JournalDialog : public QDialog {
  Q_OBJECT
 public:
  /// The most analyses one comparison shows.
  static constexpr int kMaxCompared = 6;

  explicit JournalDialog(QWidget* parent = nullptr);
  ~JournalDialog() override;

  /// Reads the list again with the current filters, on the journal's own
  /// thread; the table changes when the answer comes (`listLoaded`). A
  /// journal that cannot be read is told in the dialog itself and is not
  /// asked again for every filter change: `retry` (the "Обновить" button) or
  /// choosing a journal in the settings does that.
  void reload();
  void retry();
  /// True while a list is being read.
  bool isLoading() const { return loading_; }
  /// The analyses of the selected rows, in list order.
  std::vector<AnalysisSummary> selectedAnalyses() const;
  /// Opens the comparison of the selection (2..6 analyses); null otherwise.
  JournalCompareDialog* compareSelected();
  /// Writes the selection as CSV (the columns of `vemo-journal list --csv`);
  /// false with the reason in `error` when the file cannot be written. A
  /// written file is named in the note beside the buttons.
  bool exportSelected(const QString& path, QString* error);

  QTableWidget* table() const { return table_; }
  QLineEdit* sampleFilter() const { return sample_; }
  QCheckBox* sinceCheck() const { return since_check_; }
  QDateEdit* sinceDate() const { return since_; }
  QCheckBox* untilCheck() const { return until_check_; }
  QDateEdit* untilDate() const { return until_; }
  QPushButton* compareButton() const { return compare_; }
  QPushButton* exportButton() const { return export_; }
  QLabel* statusLabel() const { return status_; }
  QLabel* noteLabel() const { return note_; }
  QPushButton* refreshButton() const { return refresh_; }

 signals:
  /// A list has been read, or its failure told.
  void listLoaded();

 private:
  struct Reader;

  void updateButtons();
  void exportWithDialog();
  void showList(const QString& name, std::vector<AnalysisSummary> list, std::exception_ptr error);
  void fillTable();

  // The open journal of the reading thread; only that thread touches it.
  std::shared_ptr<Reader> reader_;
  bool loading_ = false;
  bool reload_again_ = false;  // the filters changed while a list was read
  QString failed_name_;        // the journal whose last reading failed
  std::vector<AnalysisSummary> list_;
  QLabel* journal_label_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* note_ = nullptr;  // what the last command wrote where; status_ has the errors
  QLineEdit* sample_ = nullptr;
  QCheckBox* since_check_ = nullptr;
  QDateEdit* since_ = nullptr;
  QCheckBox* until_check_ = nullptr;
  QDateEdit* until_ = nullptr;
  QTableWidget* table_ = nullptr;
  QPushButton* compare_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QTimer* typing_ = nullptr;
};

}  // namespace vemo
