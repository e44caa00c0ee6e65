# The configure step records why the Python module was left out, which
# tools/test.sh turns into a failure; leaving it out on purpose records nothing.
import re
import shutil
import subprocess

import pytest

from conftest import SOURCE


def missing_after_configure(tmp_path, *options):
    build = tmp_path / "build"
    subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build), "-DLEXFORGE_TESTS=OFF", *options],
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    cache = (build / "CMakeCache.txt").read_text()
    return re.search(r"^LEXFORGE_PYTHON_MISSING:INTERNAL=(.*)$", cache, re.M).group(1)


@pytest.mark.skipif(shutil.which("cmake") is None, reason="needs cmake")
def test_configure_says_why_the_module_is_left_out(tmp_path):
    assert "no Python development files" in missing_after_configure(tmp_path, "-DPython3_EXECUTABLE=/bin/false")
    assert missing_after_configure(tmp_path, "-DLEXFORGE_PYTHON=OFF") == ""
