// The forward maximum-match walk, private to the segmentation sources. One
// template serves every mode (the character reader), both cell views (the
// cursor of walk.h), every output (the sink) and every way of cutting the
// text: the whole text at once, a window of a stream, or a piece of a text
// segmented on several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "chars.h"
#include "decode.h"
#include "links.h"
#include "pdat.h"
#include "text_encoding.h"
#include "walk.h"

// The walk's per-character and per-token helpers must sit inside its loop:
// left as calls, they cost a third of the walk's instructions.
#if defined(__GNUC__)
#define SEGWALK_INLINE __attribute__((always_inline))
#else
#define SEGWALK_INLINE
#endif

namespace segwalk {

using chars::IsSegDelimiter;

// What reading one character and stepping the trie over it gave.
enum class Advance {
  kSuspend,  // the character may go on behind the cut
  kUnknown,  // the character (one of its units) has no dense index
  kFailed,   // the node has no child for it: the walk ends before it
  kStepped,  // the cursor stands behind it
};

// What the first step of a token gave: the cursor stands behind the
// character, or the character is a token by itself, alone or with the
// ASCII run behind it (TakesRun), or it may go on behind the cut.
enum class First { kStepped, kAlone, kRun, kSuspend };

// Reads the character at p of text[0..n): its dense index (-1: none) and its
// length. False when the text is cut at n before its real end and the
// character might read differently with the bytes behind n.
template <int Mode, bool Fast>
struct CharReader {
  static constexpr int kMode = Mode;
  static constexpr bool kFast = Fast;
  const CPDAT& dict;
  const int32_t* codeIndex;  // null: no character has an index
  const int32_t* byteIndex;  // Fast: single bytes' indices as the links fold them
  const uint64_t* rootStep;  // Fast: the links' RootStep()
  const uint64_t* rootPairStep;  // Fast: mode 0 the links' RootPairStep(), mode 1 under GBK their RootBytePairStep()
  const uint64_t* rootTripleStep;  // Fast, mode 1: the links' RootTripleStep()

  SEGWALK_INLINE bool Read(const unsigned char* t, size_t p, size_t n, bool final, int32_t& index, size_t& len) const {
    if (Fast) {
      const unsigned lead = t[p];
      if (Mode == CPDAT::kDoubleByte && chars::IsLeadByte(lead)) {
        if (p + 1 != n) {
          index = codeIndex[chars::PairCode(t + p)];
          len = 2;
          return true;
        }
        if (!final) return false;
      }
      index = byteIndex[lead];
      len = 1;
      return true;
    }
    if (!final && Mode != CPDAT::kByte && chars::IsLeadByte(t[p]) && p + 1 >= n) return false;
    int32_t consumed;
    const int32_t code = DecodeChar<Mode>(dict, reinterpret_cast<const char*>(t), p, n, consumed);
    // A run of delimiters may go on behind the cut; where it stopped, the
    // unit that stopped it may be a lead byte whose second byte lies behind.
    if (!final && Mode == CPDAT::kNormalising && code == 9 && p + static_cast<size_t>(consumed) + 2 > n) return false;
    index = codeIndex ? codeIndex[code] : -1;
    len = static_cast<size_t>(consumed);
    return true;
  }

  // Reads the character at p, its length through len, and steps over it.
  template <class Cursor>
  SEGWALK_INLINE Advance Step(Cursor& cur, const unsigned char* t, size_t p, size_t n, bool final, size_t& len) const {
    int32_t index;
    if (!Read(t, p, n, final, index, len)) return Advance::kSuspend;
    if (index == -1) return Advance::kUnknown;
    return cur.StepIndex(index) ? Advance::kStepped : Advance::kFailed;
  }
};

// Reads whole encoded characters (text_encoding.h) and steps the trie over
// each unit the dictionary's own reader finds inside one, so that a walk
// moves, and can end on a word, only at character boundaries. Modes 0 and 1.
template <class Inner, TextEncoding Encoding>
struct EncodedReader {
  static constexpr int kMode = Inner::kMode;
  static constexpr bool kFast = Inner::kFast;
  Inner inner;

  template <class Cursor>
  SEGWALK_INLINE Advance Step(Cursor& cur, const unsigned char* t, size_t p, size_t n, bool final, size_t& len) const {
    if constexpr (Inner::kFast && Inner::kMode == CPDAT::kByte && Encoding != TextEncoding::kBytes) {
      if (final) return StepBytes(cur, t, p, n, len);
    }
    len = EncodedCharLength(Encoding, t, p, n, final);
    if (len == 0) return Advance::kSuspend;
    const size_t e = p + len;
    // A unit without index makes the whole character unknown, also behind a
    // unit the trie could not step over. The walk tells an unknown character
    // from a failed step only for a one-unit character (TakesRun: the run
    // rule looks at one-byte characters alone; otherwise both end the walk
    // alike), so each unit is stepped over as soon as it is read.
    for (size_t q = p, ul; q < e; q += ul) {
      int32_t index;
      inner.Read(t, q, e, true, index, ul);
      if (index == -1) return Advance::kUnknown;
      if (!cur.StepIndex(index)) return Advance::kFailed;
    }
    return Advance::kStepped;
  }

  // StepFromRoot for a fast inner reader: the character's first unit from
  // the links' root tables (a one-byte character's lone marks are the run
  // rule for it), a three-byte UTF-8 character in byte mode from
  // RootTripleStep where it has an entry (words end only behind whole
  // characters here, so its entries are exact), a two-byte GBK character
  // from the pair table in either mode, the other units stepped.
  template <class Cursor>
  SEGWALK_INLINE First FirstStep(Cursor& cur, const unsigned char* t, size_t p, size_t n, bool final,
                                 size_t& len) const {
    const unsigned b = t[p];
    if constexpr (Inner::kMode == CPDAT::kByte) {
      if (final) {
        return ByLength(t, p, n, [&](auto units) SEGWALK_INLINE {
          constexpr size_t kLen = decltype(units)::value;
          len = kLen;
          if constexpr (kLen == 2 && Encoding == TextEncoding::kGBK) {
            const uint64_t e2 = inner.rootPairStep[chars::PairCode(t + p) - 0x8000];
            if (PDATLinks::IsLone(e2)) return First::kAlone;
            cur.StepFromRoot(e2);
            return First::kStepped;
          }
          const uint64_t e = inner.rootStep[b];
          if (PDATLinks::IsLone(e)) return kLen == 1 && PDATLinks::LoneTakesRun(e) ? First::kRun : First::kAlone;
          if constexpr (kLen == 3) {
            if (PDATLinks::IsMarked(e)) {  // a lead of RootTripleStep
              const uint64_t e3 = inner.rootTripleStep[PDATLinks::TripleKey(b | uint32_t{t[p + 1]} << 8 | uint32_t{t[p + 2]} << 16)];
              if (!PDATLinks::IsLone(e3)) {
                cur.StepFromRoot(e3);
                return First::kStepped;
              }
            }
          }
          cur.StepFromRoot(e & ~PDATLinks::kTripleLead);
          return StepUnits<kLen>(cur, t, p + 1) ? First::kStepped : First::kAlone;
        });
      }
    }
    len = b < 0x80 ? 1 : EncodedCharLength(Encoding, t, p, n, final);
    if (len == 0) return First::kSuspend;
    // Mode 0 reads a lead byte inside a character as a pair; a GBK walk in
    // mode 1 has the pair table of RootBytePairStep.
    const bool pair = (Inner::kMode == CPDAT::kDoubleByte || Encoding == TextEncoding::kGBK) && len > 1;
    uint64_t e = pair ? inner.rootPairStep[chars::PairCode(t + p) - 0x8000] : inner.rootStep[b];
    if (PDATLinks::IsMarked(e)) {
      if (PDATLinks::IsLone(e)) return len == 1 && PDATLinks::LoneTakesRun(e) ? First::kRun : First::kAlone;
      e &= ~PDATLinks::kTripleLead;  // a lead of RootTripleStep: here its units are stepped one by one
    }
    cur.StepFromRoot(e);
    const size_t end = p + len;
    for (size_t q = p + (pair ? 2 : 1), ul; q < end; q += ul) {
      int32_t index;
      inner.Read(t, q, end, true, index, ul);
      if (!cur.StepIndex(index)) return First::kAlone;  // -1 fails the step too
    }
    return First::kStepped;
  }

 private:
  template <size_t N>
  using Units = std::integral_constant<size_t, N>;

  // A byte-mode dictionary on a text that ends at n: every unit is one byte,
  // so the character's length is found in straight-line code, its units
  // checked as the common characters need (the same lengths as
  // EncodedCharLength), and handed to f as Units<length>.
  template <class F>
  static SEGWALK_INLINE auto ByLength(const unsigned char* t, size_t p, size_t n, F&& f) {
    const unsigned b = t[p];
    if (Encoding == TextEncoding::kGBK) {
      if (b >= 0x81 && b != 0xFF && p + 1 < n) {
        const unsigned c1 = t[p + 1];
        if (c1 >= 0x40 && c1 <= 0xFE && c1 != 0x7F) return f(Units<2>{});
      }
    } else if (b - 0xE0 < 0x10) {
      // Three bytes, the common case, in straight-line code: both
      // continuation bytes at once; after E0 the second byte needs bit 5
      // set, after ED clear (bit k of the mask marks the two refused).
      if (p + 2 < n) {
        const unsigned c1 = t[p + 1];
        const unsigned k = (b & 0x0F) << 1 | (c1 >> 5 & 1);
        if (((c1 | unsigned{t[p + 2]} << 8) & 0xC0C0) == 0x8080 && !(0x08000001u >> k & 1)) return f(Units<3>{});
      }
    } else if (b >= 0xC2 && b <= 0xF4 && p + 1 < n) {
      const unsigned c1 = t[p + 1];
      if (b <= 0xDF) {
        if ((c1 & 0xC0) == 0x80) return f(Units<2>{});
      } else {
        const bool ok1 = b == 0xF0 ? c1 >= 0x90 && c1 <= 0xBF : b == 0xF4 ? c1 >= 0x80 && c1 <= 0x8F : (c1 & 0xC0) == 0x80;
        if (ok1 && p + 3 < n && (t[p + 2] & 0xC0) == 0x80 && (t[p + 3] & 0xC0) == 0x80) return f(Units<4>{});
      }
    }
    return f(Units<1>{});
  }

  // Steps over the Len - 1 byte units at q, the rest of a Len-byte
  // character whose first unit is behind the cursor.
  template <size_t Len, class Cursor>
  SEGWALK_INLINE bool StepUnits(Cursor& cur, const unsigned char* t, size_t q) const {
    if constexpr (Len <= 1) {
      return true;
    } else {
      return cur.StepIndex(inner.byteIndex[t[q]]) && StepUnits<Len - 1>(cur, t, q + 1);
    }
  }

  // Byte mode, a text that ends at n: each character read and stepped over
  // in straight-line code. A one-byte character tells unknown from failed.
  template <class Cursor>
  SEGWALK_INLINE Advance StepBytes(Cursor& cur, const unsigned char* t, size_t p, size_t n, size_t& len) const {
    return ByLength(t, p, n, [&](auto units) SEGWALK_INLINE {
      constexpr size_t kLen = decltype(units)::value;
      len = kLen;
      const int32_t index = inner.byteIndex[t[p]];
      if (kLen == 1 && index == -1) return Advance::kUnknown;
      return cur.StepIndex(index) && StepUnits<kLen>(cur, t, p + 1) ? Advance::kStepped : Advance::kFailed;
    });
  }
};

// An EncodedReader over a fast reader: it has a FirstStep.
template <class Reader>
struct IsFastEncoded : std::false_type {};
template <class Inner, TextEncoding Encoding>
struct IsFastEncoded<EncodedReader<Inner, Encoding>> : std::bool_constant<Inner::kFast> {};

// A point between two tokens: the walk restarts at `at` or, with inRun, is
// copying an unknown character's ASCII run that goes on at `at`.
struct SegPoint {
  size_t at = 0;
  bool inRun = false;
};

// How a walk over text[0..n) ended: stopped or finished at `point`, or
// suspended there because it needs the bytes behind n.
struct SegEnd {
  SegPoint point;
  bool suspended = false;
};

// Never stops a walk before the text's end.
struct NeverStop {
  bool operator()(size_t) const { return false; }
};
// Stops a walk at the first restart at or behind a position.
struct StopAt {
  size_t at;
  bool operator()(size_t x) const { return x >= at; }
};

// A character on which the walk from a token's start fails at once is a
// token by itself; a one-byte one takes the ASCII run behind it along when
// it is no delimiter and either has no index or is below 0x80.
SEGWALK_INLINE inline bool TakesRun(Advance step, size_t len, unsigned char b) {
  return len == 1 && !IsSegDelimiter(b) && (step == Advance::kUnknown || b < 0x80);
}
// The end of that run when it starts at q.
SEGWALK_INLINE inline size_t RunEnd(const unsigned char* t, size_t q, size_t n) {
  while (q < n && t[q] < 0x80 && !IsSegDelimiter(t[q])) ++q;
  return q;
}

// Resets the cursor to the root and steps over the character at p of
// text[0..n) (final: n is the text's end); its length through len, and
// through ahead the bytes the cursor stands behind (len, or 3 below). The
// fast reader of modes 0 and 1 takes a single-byte character's step, or its
// lone token, from the links' root table in one read; in mode 1 the three
// steps over a three-byte UTF-8 character come from one read too, where
// they find no word on the way.
template <class Reader, class Cursor>
SEGWALK_INLINE inline First StepFromRoot(const Reader& r, Cursor& cur, const unsigned char* t, size_t p, size_t n,
                                         bool final, size_t& len, size_t& ahead) {
  if constexpr (std::is_same_v<Reader, CharReader<Reader::kMode, true>>) {
    const unsigned b = t[p];
    uint64_t e;
    if (Reader::kMode == CPDAT::kByte || !chars::IsLeadByte(b) || (p + 1 == n && final)) {
      len = 1;
      e = r.rootStep[b];
    } else if (p + 1 != n) {
      len = 2;
      e = r.rootPairStep[chars::PairCode(t + p) - 0x8000];
    } else {
      return First::kSuspend;
    }
    ahead = len;
    // One test for both marks: the common step pays nothing for them.
    if (PDATLinks::IsMarked(e)) {
      if (PDATLinks::IsLone(e)) return PDATLinks::LoneTakesRun(e) ? First::kRun : First::kAlone;
      if constexpr (Reader::kMode == CPDAT::kByte) {  // a lead of RootTripleStep
        e &= ~PDATLinks::kTripleLead;
        const uint32_t w = p + 2 < n ? b | uint32_t{t[p + 1]} << 8 | uint32_t{t[p + 2]} << 16 : 0;
        if (PDATLinks::IsTriple(w)) {
          const uint64_t e3 = r.rootTripleStep[PDATLinks::TripleKey(w)];
          if (!PDATLinks::IsLone(e3)) {
            cur.StepFromRoot(e3);
            ahead = 3;
            return First::kStepped;
          }
        }
      }
    }
    cur.StepFromRoot(e);
    return First::kStepped;
  } else if constexpr (IsFastEncoded<Reader>::value) {
    const First f = r.FirstStep(cur, t, p, n, final, len);
    ahead = len;
    return f;
  }
  cur.Reset();
  const Advance a = r.Step(cur, t, p, n, final, len);
  ahead = len;
  if (a == Advance::kStepped) return First::kStepped;
  if (a == Advance::kSuspend) return First::kSuspend;
  return TakesRun(a, len, t[p]) ? First::kRun : First::kAlone;
}

// The state of the walk. The token being matched starts at s; the walk has
// read up to p and stands at the trie node `cur` reached from s.
//   m: bytes of the longest word found from s so far, or of the first
//      character when the walk from s found no word yet; 0 when nothing is
//      pending, which at the top of the loop means the walk just restarted;
//   wordCell: the cell of the word the m bytes make up, -1 when m is only
//      the first character.
template <class Cursor>
struct SegState {
  Cursor cur;
  size_t p = 0, s = 0, m = 0;
  int64_t wordCell = -1;

  // Starts a new token at `at`; everything before it has been emitted.
  void Restart(size_t at) {
    p = s = at;
    m = 0;
    wordCell = -1;
    cur.Reset();
  }
};

// Segments text[0..n) from `from`, writing tokens and tabs to the sink
// (Put(bytes, len), Tab(), Id(word id or -1)). final: n is the text's end;
// otherwise the walk suspends where it would need a byte behind n. A restart
// point x with stop(x) ends the walk there (checked at every restart that
// the walk makes between tokens; every token end is such a point).
template <class Reader, class Cursor, class Stop, class Sink>
SegEnd SegmentRange(const Reader& reader, Cursor cursor, const char* text, size_t n, bool final,
                    SegPoint from, Stop stop, Sink& sink) {
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  SegState<Cursor> st{cursor};
  auto emit = [&](size_t at, size_t len) SEGWALK_INLINE {
    sink.Put(text + at, len);
    sink.Tab();
    sink.Id(Reader::kFast && st.wordCell >= 0 ? st.cur.ValueAt(st.wordCell) : -1);
  };
  // A character that begins no word takes a following run of plain ASCII;
  // false when the run reaches a cut that is not the text's end.
  auto extend = [&](size_t& p) SEGWALK_INLINE {
    const size_t q = RunEnd(t, p, n);
    if (q > p) sink.Put(text + p, q - p);
    p = q;
    return final || q < n;
  };

  if (from.inRun) {
    size_t p = from.at;
    if (!extend(p)) return {{p, true}, true};
    sink.Tab();
    sink.Id(-1);
    st.Restart(p);
  } else {
    st.Restart(from.at);
  }
  while (true) {
    if (st.m == 0 && stop(st.s)) return {{st.s, false}, false};
    if (st.p >= n) {
      if (!final) return {{st.s, false}, true};
      if (st.s >= n || st.m == 0 || st.p > n) return {{st.s, false}, false};
      emit(st.s, st.m);
      st.Restart(st.s + st.m);
      continue;
    }
    const size_t start = st.p;
    size_t len;
    const Advance step = reader.Step(st.cur, t, start, n, final, len);
    if (step == Advance::kSuspend) return {{st.s, false}, true};
    st.p += len;

    if (step != Advance::kUnknown) {
      if (step == Advance::kStepped) {
        // The last word end is kept by selects, not branches: whether a
        // character ends a word follows no pattern a predictor learns.
        const bool ends = st.cur.EndsWordOnTheWay();
        const size_t first = st.m == 0 ? len : st.m;
        st.m = ends ? st.p - st.s : first;
        st.wordCell = ends ? st.cur.Cell() : st.wordCell;
        if (ends && st.cur.IsLeafWord()) {
          emit(st.s, st.m);
          st.Restart(st.p);
        }
        continue;
      }
      // The walk ends here: the longest word, or else the first character.
      if (st.m > 0) {
        emit(st.s, st.m);
        st.Restart(st.s + st.m);  // the bytes behind the word are read again
        continue;
      }
      sink.Put(text + start, len);
      if (TakesRun(step, len, t[start]) && !extend(st.p)) return {{st.p, true}, true};
      sink.Tab();
      sink.Id(-1);
      st.Restart(st.p);
      continue;
    }

    // A character without index.
    if (st.m > 0) emit(st.s, st.m);
    st.s += st.m;
    if (st.s < start) {  // the walk went past the longest word: read those bytes again
      st.Restart(st.s);
      continue;
    }
    sink.Put(text + start, len);
    if (TakesRun(step, len, t[start]) && !extend(st.p)) return {{st.p, true}, true};
    sink.Tab();
    sink.Id(-1);
    st.Restart(st.p);
  }
}

// Output bytes a sink may write past its data when it copies a short token
// with one fixed-size move.
constexpr size_t kSlack = 16;

// Copies len token bytes to o, which has kSlack bytes to spare behind them:
// a short token with one fixed-size move when the kSlack bytes at src may
// be read.
SEGWALK_INLINE inline void CopyToken(char* o, const char* src, size_t len, bool mayReadSlack) {
  if (len <= kSlack && mayReadSlack) std::memcpy(o, src, kSlack);
  else std::memcpy(o, src, len);
}

// Copies token bytes into a buffer that has kSlack bytes to spare behind
// the output.
struct SlackOut {
  char* o = nullptr;
  const char* textEnd = nullptr;  // no source byte is read at or behind it
  size_t w = 0;
  SEGWALK_INLINE void Put(const char* src, size_t len) {
    CopyToken(o + w, src, len, src + kSlack <= textEnd);
    w += len;
  }
};

// Whether a writer of SegmentTokens takes ids.
template <class W, class = void>
struct TakesIds : std::false_type {};
template <class W>
struct TakesIds<W, std::void_t<decltype(W::kTakesIds)>> : std::bool_constant<W::kTakesIds> {};

// SegmentRange, ids optional: the same tokens and the same ends by a loop
// over tokens whose state stays in registers. From a token's start the walk
// steps as long as the trie goes on, keeping the end of the longest word (or
// of the first character); a leaf word, a character it cannot step over or
// the text's end closes the token there, and the next one starts behind it.
// Each token goes to the writer: Token(text, start, length, mayReadSlack),
// where mayReadSlack says that the kSlack bytes at the token's start lie in
// the text, and Part(bytes, length) for the start of an ASCII run that
// goes on behind the cut (its token is closed by the next window's walk).
// Cut: the text may be cut before its end (final may be false); otherwise
// final must be true and the writer needs no Part. A writer with kTakesIds
// is handed each token's word id too (-1: no word), as a fifth argument.
template <bool Cut, class Reader, class Cursor, class Stop, class Writer>
SEGWALK_INLINE inline SegEnd SegmentTokens(const Reader& reader, Cursor cur, const char* text, size_t n,
                                           bool finalText, SegPoint from, Stop stop, Writer& w) {
  const bool final = !Cut || finalText;
  // A copy of its own: the output's stores cannot alias the reader's tables.
  const Reader r = reader;
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  constexpr bool kIds = TakesIds<Writer>::value;
  // Whole-text walks only: a token cut in a run would need its id later.
  static_assert(!(Cut && kIds), "ids are for whole-text walks");
  auto token = [&](size_t at, size_t len, bool mayReadSlack, int32_t id) SEGWALK_INLINE {
    if constexpr (kIds) w.Token(text, at, len, mayReadSlack, id);
    else w.Token(text, at, len, mayReadSlack);
  };
  size_t s = from.at;
  SegEnd end;
  if (from.inRun) {
    const size_t q = RunEnd(t, s, n);
    if constexpr (Cut) {
      if (q == n && !final) {
        if (q > s) w.Part(text + s, q - s);
        return {{q, true}, true};
      }
    }
    token(s, q - s, s + kSlack <= n, -1);
    s = q;
  }
  // Tokens that start up to kSlack bytes before the end are told so; every
  // other one may be copied with the fixed move. False when the walk
  // stopped or suspended (end says where).
  auto tokens = [&](size_t limit, auto nearEnd) SEGWALK_INLINE {
    auto put = [&](size_t len, int32_t id) SEGWALK_INLINE {
      token(s, len, !decltype(nearEnd)::value || s + kSlack <= n, id);
      s += len;
    };
    while (s < limit) {
      if (stop(s)) {
        end = {{s, false}, false};
        return false;
      }
      size_t len, ahead;
      const First first = StepFromRoot(r, cur, t, s, n, final, len, ahead);
      if (Cut && first == First::kSuspend) {
        end = {{s, false}, true};
        return false;
      }
      size_t p = s + len;
      if (first != First::kStepped) {
        if (first == First::kRun) {
          p = RunEnd(t, p, n);
          if constexpr (Cut) {
            if (p == n && !final) {
              w.Part(text + s, p - s);
              end = {{p, true}, true};
              return false;
            }
          }
        }
        put(p - s, -1);
        continue;
      }
      // last: behind the longest word, else behind the first character.
      size_t last = p;
      p = s + ahead;
      int64_t wordCell = -1;  // kIds: the word's cell
      int32_t leafId = -1;    // kIds: the id of a leaf word that ended the token
      while (true) {
        if (cur.EndsWordOnTheWay()) {
          last = p;
          if constexpr (kIds) wordCell = cur.Cell();
          if (cur.IsLeafWord()) {
            if constexpr (kIds) leafId = cur.Value();  // most leaves hold it in their link
            break;
          }
        }
        if (p >= n) {
          if (final) break;
          end = {{s, false}, true};
          return false;
        }
        const Advance a = r.Step(cur, t, p, n, final, len);
        if (a != Advance::kStepped) {
          if (!Cut || a != Advance::kSuspend) break;
          end = {{s, false}, true};
          return false;
        }
        p += len;
      }
      int32_t id = -1;
      // As SegmentRange: the cells' value only where the fast walks find it.
      if constexpr (kIds && Reader::kFast) id = leafId >= 0 ? leafId : wordCell >= 0 ? cur.ValueAt(wordCell) : -1;
      put(last - s, id);
    }
    return true;
  };
  if (!tokens(n > kSlack ? n - kSlack : 0, std::false_type{}) || !tokens(n, std::true_type{})) return end;
  if (stop(s)) return {{s, false}, false};
  return {{s, false}, !final};
}

// SegmentTokens over a whole text (final, never stopped) with a writer kept
// in registers; returns the writer as the walk left it.
template <class Reader, class Cursor, class Writer>
Writer SegmentWhole(const Reader& reader, Cursor cur, const char* text, size_t n, Writer w) {
  SegmentTokens<false>(reader, cur, text, n, true, SegPoint{}, NeverStop{}, w);
  return w;
}

// SegmentWhole's writers (no run is cut there, so they need no Part). Each
// token and a tab into a buffer that has room for 2 * n bytes and kSlack
// more: MaxMatchSegment's output.
struct TokenOut {
  char* o;
  SEGWALK_INLINE void Token(const char* text, size_t s, size_t len, bool mayReadSlack) {
    CopyToken(o, text + s, len, mayReadSlack);
    o[len] = '\t';
    o += len + 1;
  }
};
// The text position behind each token, into room for n of them.
template <class End>
struct EndsOut {
  End* e;
  SEGWALK_INLINE void Token(const char*, size_t s, size_t len, bool) { *e++ = static_cast<End>(s + len); }
};
// Both.
struct TokenEndsOut {
  TokenOut out;
  EndsOut<size_t> ends;
  SEGWALK_INLINE void Token(const char* text, size_t s, size_t len, bool mayReadSlack) {
    out.Token(text, s, len, mayReadSlack);
    ends.Token(text, s, len, mayReadSlack);
  }
};

// A sink of SegmentRange (Put, Tab, Id) as SegmentWhole's writer: each
// token in one Put, then its tab and id, as SegmentRange hands them.
template <class Sink>
struct SinkWriter {
  static constexpr bool kTakesIds = true;
  Sink* sink;
  SEGWALK_INLINE void Token(const char* text, size_t s, size_t len, bool, int32_t id) {
    sink->Put(text + s, len);
    sink->Tab();
    sink->Id(id);
  }
};

// One buffer that holds the whole output of a text, and optionally the text
// position behind each token and its id.
struct BufferSink : SlackOut {
  std::vector<size_t>* ends = nullptr;
  std::vector<int32_t>* ids = nullptr;
  SEGWALK_INLINE void Tab() {
    if (ends) ends->push_back(w - ends->size());
    o[w++] = '\t';
  }
  SEGWALK_INLINE void Id(int32_t id) {
    if (ids) ids->push_back(id);
  }
};

// Gathers a token's bytes (the walk puts them in pieces, all from the text)
// and hands the token to a visitor once its id, the last thing the walk
// gives for it, arrives.
struct VisitorSink {
  CPDAT::TokenVisitor& visitor;
  const char* begin = nullptr;
  size_t length = 0;
  void Put(const char* src, size_t len) {
    if (length == 0) begin = src;
    length += len;
  }
  void Tab() {}
  void Id(int32_t id) {
    visitor.Token(begin, length, id);
    length = 0;
  }
};

}  // namespace segwalk

// Calls f(reader, cursor) with the character reader and cursor that fit the
// dictionary's mode and cells; returns what f returns.
class PDATWalkAccess {
 public:
  template <class F>
  static decltype(auto) WithWalk(const CPDAT& d, F&& f) {
    using segwalk::CharReader;
    const PDATCell* cells = d.Cells();
    const int32_t* index = d.CodeIndex();
    const int32_t size = d.GetSize();
    const PDATLinks& links = d.Links();
    if (links.Ready()) {
      const pdatwalk::LinkCursor cursor(links, cells, size);
      const int32_t* bytes = links.PlainByteIndex();
      const uint64_t* root = links.RootStep();
      const uint64_t* pairs = links.RootPairStep();
      const uint64_t* triples = links.RootTripleStep();
      if (d.GetMode() == CPDAT::kByte)
        return f(CharReader<CPDAT::kByte, true>{d, index, bytes, root, pairs, triples}, cursor);
      return f(CharReader<CPDAT::kDoubleByte, true>{d, index, bytes, root, pairs, triples}, cursor);
    }
    const pdatwalk::CellCursor cursor(cells, size);
    const int32_t* table = cells ? index : nullptr;
    switch (d.GetMode()) {
      case CPDAT::kByte: return f(CharReader<CPDAT::kByte, false>{d, table, nullptr, nullptr, nullptr, nullptr}, cursor);
      case CPDAT::kDoubleByte: return f(CharReader<CPDAT::kDoubleByte, false>{d, table, nullptr, nullptr, nullptr, nullptr}, cursor);
      default: return f(CharReader<CPDAT::kNormalising, false>{d, table, nullptr, nullptr, nullptr, nullptr}, cursor);
    }
  }

  // As WithWalk, the reader reading whole characters of `encoding` (any
  // encoding but bytes needs a dictionary in mode 0 or 1: CanReadEncoded).
  template <class F>
  static decltype(auto) WithEncodedWalk(const CPDAT& d, TextEncoding encoding, F&& f) {
    return WithWalk(d, [&](const auto& reader, auto cursor) -> decltype(auto) {
      using Reader = std::decay_t<decltype(reader)>;
      if constexpr (Reader::kMode != CPDAT::kNormalising) {
        // The encoding is a template argument: its character test folds
        // into the walk's loop.
        using segwalk::EncodedReader;
        if (encoding == TextEncoding::kGBK) {
          Reader gbk = reader;
          if constexpr (Reader::kFast && Reader::kMode == CPDAT::kByte) gbk.rootPairStep = d.Links().RootBytePairStep();
          return f(EncodedReader<Reader, TextEncoding::kGBK>{gbk}, cursor);
        }
        if (encoding == TextEncoding::kUTF8) return f(EncodedReader<Reader, TextEncoding::kUTF8>{reader}, cursor);
      }
      return f(reader, cursor);
    });
  }

  static bool CanReadEncoded(const CPDAT& d, TextEncoding encoding) {
    return encoding == TextEncoding::kBytes || d.GetMode() != CPDAT::kNormalising;
  }
};

namespace segwalk {

// The one segmentation of a whole text in memory: text[0..n) read under
// `encoding`, every token to the sink. Every entry point that segments a
// text forwards here. False, nothing written, when the encoding cannot read
// the dictionary.
template <class Sink>
bool SegmentText(const CPDAT& dict, const char* text, size_t n, TextEncoding encoding, Sink& sink) {
  if (!PDATWalkAccess::CanReadEncoded(dict, encoding)) return false;
  PDATWalkAccess::WithEncodedWalk(dict, encoding, [&](const auto& reader, auto cursor) {
    SegmentRange(reader, cursor, text, n, true, SegPoint{}, NeverStop{}, sink);
  });
  return true;
}

// SegmentText over the whole text by SegmentWhole: the same calls to the
// sink, one Put per token.
template <class Sink>
bool SegmentTextTokens(const CPDAT& dict, const char* text, size_t n, TextEncoding encoding, Sink& sink) {
  if (!PDATWalkAccess::CanReadEncoded(dict, encoding)) return false;
  PDATWalkAccess::WithEncodedWalk(dict, encoding, [&](const auto& reader, auto cursor) {
    SegmentWhole(reader, cursor, text, n, SinkWriter<Sink>{&sink});
  });
  return true;
}

// SegmentText without ids: SegmentWhole with one of its writers, which is
// left as the walk left it. False, nothing written, when the encoding cannot
// read the dictionary.
template <class Writer>
bool SegmentTextWhole(const CPDAT& dict, const char* text, size_t n, TextEncoding encoding, Writer& writer) {
  if (!PDATWalkAccess::CanReadEncoded(dict, encoding)) return false;
  writer = PDATWalkAccess::WithEncodedWalk(
      dict, encoding, [&](const auto& reader, auto cursor) { return SegmentWhole(reader, cursor, text, n, writer); });
  return true;
}

}  // namespace segwalk
