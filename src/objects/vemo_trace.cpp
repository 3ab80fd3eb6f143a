#include "objects/vemo_trace.h"

#include <cassert>
#include <utility>

namespace vemo {

TTraces Traces;

TTraceInfo& AppendTrace(TTraces& traces) { return traces.emplace_back(); }

void RemoveLastTrace(TTraces& traces) {
  if (!traces.empty()) traces.pop_back();
}

void DeleteTraceAt(TTraces& traces, std::size_t b) {
  assert(b < traces.size());
  if (b + 1 < traces.size()) traces[b] = std::move(traces.back());
  traces.pop_back();
}

void ClearTraces(TTraces& traces) { traces.clear(); }

}  // namespace vemo
