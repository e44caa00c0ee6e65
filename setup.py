"""Builds the package lexforge: the extension lexforge._lexforge through
CMake (its target lexforge_python alone, tests off), with libTermSiftAPI.so
beside it, and the pure-Python modules, stubs and py.typed from python/."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def version():
    m = re.search(r"project\(lexforge VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())
    return m.group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     "-DLEXFORGE_TESTS=OFF", "-DLEXFORGE_PYTHON=ON", "-DLEXFORGE_PYTHON_WHEEL=ON",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        if shutil.which("ccache"):
            configure += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", str(build), "--target", "lexforge_python", "-j", jobs], check=True)
        module = pathlib.Path(self.get_ext_fullpath(ext.name))
        module.parent.mkdir(parents=True, exist_ok=True)
        built = next((build / "python" / "lexforge").glob("_lexforge*.so"))
        shutil.copyfile(built, module)
        # The module finds the library through its RUNPATH $ORIGIN.
        shutil.copyfile(build / "lib" / "libTermSiftAPI.so", module.parent / "libTermSiftAPI.so")


setup(
    version=version(),
    package_dir={"": "python"},
    packages=["lexforge"],
    package_data={"lexforge": ["py.typed", "_lexforge.pyi"]},
    ext_modules=[Extension("lexforge._lexforge", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
    # Apart from the CMake build of a checkout (build/).
    options={"build": {"build_base": "build-pip"}},
)
