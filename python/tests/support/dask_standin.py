"""What lexforge.corpus asks of a distributed.Client, run in this process:
each task runs when it is mapped, so no cluster (nor Dask) is needed."""
import itertools


class InProcessClient:
    _keys = itertools.count()

    class Done:
        def __init__(self, value, key):
            self.value = value
            self.key = key

        def result(self):
            return self.value

        def done(self):
            return True

        def cancel(self):
            pass

    def map(self, task, *columns, pure=True, **kwargs):
        return [self.Done(task(*args, **kwargs), f"standin-{next(self._keys)}") for args in zip(*columns)]
