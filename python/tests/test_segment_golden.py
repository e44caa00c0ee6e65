# Every segmentation front end (lexforge 6, lexinspect segment and -o, the
# module's segment, segment_file(s) and lexforge.corpus) gives byte for byte
# what tools/segment_golden.txt recorded for the samples and seeded random
# texts. After a deliberate change of output: tools/segment_golden.py --write.
import subprocess
import sys

from conftest import SOURCE


def test_segmentation_outputs_are_as_recorded():
    run = subprocess.run([sys.executable, str(SOURCE / "tools" / "segment_golden.py"), "--check",
                          str(SOURCE / "tools" / "segment_golden.txt")],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    assert run.returncode == 0, run.stderr.decode(errors="replace")[-3000:]
