"""Dictionaries and resources built by lexforge.

The classes and functions live in the extension lexforge._lexforge and are
re-exported here; lexforge.corpus runs segmentation and term scanning of
many files on a Dask cluster (it needs dask.distributed).
"""
from ._lexforge import *  # noqa: F401,F403
from ._lexforge import __doc__, __version__  # noqa: F401
