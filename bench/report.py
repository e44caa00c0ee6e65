"""Prints bench/run's table from the figures it left in the data directory."""
import json
import os
import platform
import re
import statistics
import subprocess
import sys

data = sys.argv[1]


def path(name):
    return os.path.join(data, name)


def hyperfine(name):
    try:
        with open(path(name)) as f:
            return {r['command']: r['median'] for r in json.load(f)['results']}
    except (OSError, ValueError, KeyError):
        return {}


gb = {}
try:
    with open(path('gbench.json')) as f:
        for b in json.load(f)['benchmarks']:
            if b.get('aggregate_name') == 'median':
                gb[b['run_name']] = b
except OSError:
    pass


def ns_per_item(name):
    b = gb.get(name)
    return 1e9 / b['items_per_second'] if b else None


def mb_per_s(name):
    b = gb.get(name)
    return b['bytes_per_second'] / 1e6 if b else None


def ms(name):
    b = gb.get(name)
    if not b:
        return None
    scale = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}[b['time_unit']]
    return b['real_time'] * scale


mem = {}
try:
    for line in open(path('mem.txt')):
        parts = line.split()
        if len(parts) == 2 and parts[1].isdigit():
            mem.setdefault(parts[0], []).append(int(parts[1]) / 1024.0)
except OSError:
    pass
mem = {k: statistics.median(v) for k, v in mem.items()}

friso = None
try:
    costs = [float(x) for x in re.findall(rb'cost < ([0-9.]+)sec', open(path('friso.out'), 'rb').read())]
    if costs and sum(costs) > 0:
        friso = os.path.getsize(path('corpus.small.gbk')) / sum(costs) / 1e6
except OSError:
    pass

cmd1, cmd6, conv = hyperfine('cmd1.json'), hyperfine('cmd6.json'), hyperfine('conv.json')
rows = []


def row(what, ours, anchor, unit, lower_is_better, target, anchor_name):
    """target: the bound on ours/anchor (lower is better) or anchor/ours... as text and number."""
    if ours is None:
        o = 'pending'
    else:
        o = f'{ours:.3g} {unit}'
    a = f'{anchor:.3g} {unit} ({anchor_name})' if anchor else f'n/a ({anchor_name})'
    if ours is None or not anchor:
        rows.append((what, o, a, '', target[0], 'pending' if ours is None else 'n/a'))
        return
    ratio = ours / anchor
    met = ratio <= target[1] if lower_is_better else ratio >= target[1]
    rows.append((what, o, a, f'{ratio:.2f}x', target[0], 'yes' if met else 'NO'))


row('command 1, 349k GBK list: wall', cmd1.get('lexforge1'), cmd1.get('mkdarts'), 's', True, ('<= 1.0x', 1.0), 'mkdarts')
row('command 1: peak memory', mem.get('lexforge1'), mem.get('mkdarts'), 'MiB', True, ('<= 2x', 2.0), 'mkdarts')
row('Search, 1M real words', ns_per_item('BM_Search_Words'), ns_per_item('BM_Anchor_Darts_Words'), 'ns/key', True,
    ('<= 1.0x', 1.0), 'Darts exactMatchSearch')
row('Search, 1M non-words', ns_per_item('BM_Search_NonWords'), ns_per_item('BM_Anchor_Darts_NonWords'), 'ns/key', True,
    ('<= 1.0x', 1.0), 'Darts exactMatchSearch')
row('MatchLongest, 1M real words', ns_per_item('BM_MatchLongest_Words'), None, 'ns/key', True, ('-', 0), 'none')
row('Load of the command-1 .pdat', ms('BM_Load'), ms('BM_Anchor_ReadFile'), 'ms', True, ('<= 1.5x', 1.5),
    'reading the file, as cat does')
for mode in ('0', '1'):
    ours = mb_per_s(f'BM_Segment_Mode{mode}')
    row(f'MaxMatchSegment, mode {mode}', ours, mb_per_s('BM_Anchor_DartsSegment'), 'MB/s', False, ('>= 2x', 2.0),
        'FMM over Darts commonPrefixSearch')
    row(f'MaxMatchSegment, mode {mode}', ours, friso, 'MB/s', False, ('>= 20x', 20.0), 'friso simple mode')
row('command 6 on the corpus: wall', cmd6.get('lexforge6'), cmd6.get('cat'), 's', True, ('<= 5x', 5.0), 'cat')
small_trad = os.path.getsize(path('corpus.small.trad.u8')) if os.path.exists(path('corpus.small.trad.u8')) else 0
opencc = small_trad / conv['opencc'] / 1e6 if conv.get('opencc') else None
# Ours reads the text as GBK, opencc as UTF-8: both figures per UTF-8 byte.
trad_gbk = path('corpus.small.trad.gbk')
strtran = mb_per_s('BM_StrTranConvert')
if strtran and small_trad and os.path.exists(trad_gbk) and os.path.getsize(trad_gbk):
    strtran = strtran * small_trad / os.path.getsize(trad_gbk)
row('CStrTran::Convert, t2s table', strtran, opencc, 'MB/s', False, ('>= 5x', 5.0),
    'opencc -c t2s.json')
corpus_u8 = os.path.getsize(path('corpus.u8')) if os.path.exists(path('corpus.u8')) else 0
iconv = corpus_u8 / conv['iconv'] / 1e6 if conv.get('iconv') else None
row('CCodeTran::Utf8ToGbk', mb_per_s('BM_Utf8ToGbk'), iconv, 'MB/s', False, ('>= 0.5x', 0.5), 'iconv -f UTF-8 -t GBK')

cpu = ''
try:
    for line in open('/proc/cpuinfo'):
        if line.startswith('model name'):
            cpu = line.split(':', 1)[1].strip()
            break
except OSError:
    pass
print(f'Machine: {cpu}, {os.cpu_count()} cores, {platform.system()} {platform.release()}; '
      f'corpus {os.path.getsize(path("corpus.gbk")) / 1e6:.1f} MB GBK')
print()
print('| what | ours | anchor (same run) | ratio | target | met |')
print('|---|---|---|---|---|---|')
for r in rows:
    print('| ' + ' | '.join(r) + ' |')
